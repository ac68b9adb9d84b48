// The parameters of Proc::SettingsEffectColorMixBurn by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColorMixBurn {
namespace {

using P = Proc::SettingsEffectColorMixBurn;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectColorMixBurn

} // namespace Daxen
} // namespace Kelvor
