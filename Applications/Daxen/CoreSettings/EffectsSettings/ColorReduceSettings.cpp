// The parameters of Proc::SettingsEffectColorReduce by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColorReduce {
namespace {

using P = Proc::SettingsEffectColorReduce;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Threshold", &P::SetThreshold, &P::GetThreshold)
            ->Add("ReducedColor", &P::SetReducedColor, &P::GetReducedColor);
    });

} // namespace
} // namespace initSettingsEffectColorReduce

} // namespace Daxen
} // namespace Kelvor
