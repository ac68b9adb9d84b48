// The parameters of Proc::SettingsEffectDetailsEnhanceEx by name, registered while the library
// loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDetailsEnhanceEx {
namespace {

using P = Proc::SettingsEffectDetailsEnhanceEx;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectDetailsEnhanceEx

} // namespace Daxen
} // namespace Kelvor
