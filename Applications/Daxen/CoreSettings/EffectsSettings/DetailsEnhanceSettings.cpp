// The parameters of Proc::SettingsEffectDetailsEnhance by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDetailsEnhance {
namespace {

using P = Proc::SettingsEffectDetailsEnhance;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectDetailsEnhance

} // namespace Daxen
} // namespace Kelvor
