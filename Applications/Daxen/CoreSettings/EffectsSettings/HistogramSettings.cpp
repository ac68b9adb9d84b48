// The parameters of Proc::SettingsEffectHistogram by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectHistogram {
namespace {

using P = Proc::SettingsEffectHistogram;

// Width and the two heights are kept even by their setters; Flags is the one 64-bit value.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Width", &P::SetWidth, &P::GetWidth)
            ->Add("HeightLevel", &P::SetHeightLevel, &P::GetHeightLevel)
            ->Add("HeightScale", &P::SetHeightScale, &P::GetHeightScale)
            ->Add("Sharpen", &P::SetSharpen, &P::GetSharpen)
            ->Add("PixelFormat", &P::SetPixelFormat, &P::GetPixelFormat)
            ->Add("Flags", &P::SetFlags, &P::GetFlags);
    });

} // namespace
} // namespace initSettingsEffectHistogram

} // namespace Daxen
} // namespace Kelvor
