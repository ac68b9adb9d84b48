// The parameters of Proc::SettingsEffectNoiseVideo by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectNoiseVideo {
namespace {

using P = Proc::SettingsEffectNoiseVideo;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Seed", &P::SetSeed, &P::GetSeed)
            ->Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("Method", &P::SetMethod, &P::GetMethod);
    });

} // namespace
} // namespace initSettingsEffectNoiseVideo

} // namespace Daxen
} // namespace Kelvor
