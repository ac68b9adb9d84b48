// The parameters of Proc::SettingsEffectReduceLocalLuma by name, registered while the library
// loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectReduceLocalLuma {
namespace {

using P = Proc::SettingsEffectReduceLocalLuma;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("X", &P::SetX, &P::GetX)
            ->Add("Y", &P::SetY, &P::GetY)
            ->Add("Width", &P::SetWidth, &P::GetWidth)
            ->Add("Height", &P::SetHeight, &P::GetHeight)
            ->Add("Strength", &P::SetStrength, &P::GetStrength);
    });

} // namespace
} // namespace initSettingsEffectReduceLocalLuma

} // namespace Daxen
} // namespace Kelvor
