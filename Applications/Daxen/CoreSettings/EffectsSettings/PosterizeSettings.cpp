// The parameters of Proc::SettingsEffectPosterize by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectPosterize {
namespace {

using P = Proc::SettingsEffectPosterize;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("ColorsNumber", &P::SetColorsNumber, &P::GetColorsNumber)
            ->Add("IsPal", &P::SetIsPal, &P::GetIsPal)
            ->Add("Seed", &P::SetSeed, &P::GetSeed);
    });

} // namespace
} // namespace initSettingsEffectPosterize

} // namespace Daxen
} // namespace Kelvor
