// The parameters of Proc::SettingsEffectBlurRadial by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBlurRadial {
namespace {

using P = Proc::SettingsEffectBlurRadial;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("X", &P::SetX, &P::GetX)
            ->Add("Y", &P::SetY, &P::GetY)
            ->Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("Angle", &P::SetAngle, &P::GetAngle);
    });

} // namespace
} // namespace initSettingsEffectBlurRadial

} // namespace Daxen
} // namespace Kelvor
