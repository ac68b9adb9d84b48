// The parameters of Proc::SettingsEffectVignetteFilter by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectVignetteFilter {
namespace {

using P = Proc::SettingsEffectVignetteFilter;

// The constant exists for its initializer: evaluating it performs the registration, and
// maybe_unused keeps compilers quiet because the value is not needed afterwards.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // The result of each Add offers Add again, so the eight parameters form one chained
        // expression. Each setter must stay paired with the getter of the same parameter.
        meta.Add("Form", &P::SetForm, &P::GetForm)
            ->Add("Smooth", &P::SetSmooth, &P::GetSmooth)
            ->Add("Aspect", &P::SetAspect, &P::GetAspect)
            ->Add("X0Coord", &P::SetX0Coord, &P::GetX0Coord)
            ->Add("Y0Coord", &P::SetY0Coord, &P::GetY0Coord)
            ->Add("RInternal", &P::SetRInternal, &P::GetRInternal)
            ->Add("RExternal", &P::SetRExternal, &P::GetRExternal)
            ->Add("Color", &P::SetColor, &P::GetColor);
    });

} // namespace
} // namespace initSettingsEffectVignetteFilter

} // namespace Daxen
} // namespace Kelvor
