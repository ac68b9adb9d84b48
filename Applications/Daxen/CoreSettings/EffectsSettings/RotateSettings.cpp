// The parameters of Proc::SettingsEffectRotate by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectRotate {
namespace {

using P = Proc::SettingsEffectRotate;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Angle", &P::SetAngle, &P::GetAngle)
            ->Add("OutputSizeMode", &P::SetOutputSizeMode, &P::GetOutputSizeMode)
            ->Add("Width", &P::SetWidth, &P::GetWidth)
            ->Add("Height", &P::SetHeight, &P::GetHeight)
            ->Add("Bilinear", &P::SetBilinear, &P::GetBilinear)
            ->Add("Color", &P::SetColor, &P::GetColor);
    });

} // namespace
} // namespace initSettingsEffectRotate

} // namespace Daxen
} // namespace Kelvor
