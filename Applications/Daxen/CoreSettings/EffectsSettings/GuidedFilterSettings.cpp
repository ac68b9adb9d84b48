// The parameters of Proc::SettingsEffectGuidedFilter by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectGuidedFilter {
namespace {

using P = Proc::SettingsEffectGuidedFilter;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Radius", &P::SetRadius, &P::GetRadius)
            ->Add("Depth", &P::SetDepth, &P::GetDepth)
            ->Add("Epsilon", &P::SetEpsilon, &P::GetEpsilon);
    });

} // namespace
} // namespace initSettingsEffectGuidedFilter

} // namespace Daxen
} // namespace Kelvor
