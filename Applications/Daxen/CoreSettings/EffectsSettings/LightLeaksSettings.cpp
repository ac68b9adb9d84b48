// The parameters of Proc::SettingsEffectLightLeaks by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectLightLeaks {
namespace {

using P = Proc::SettingsEffectLightLeaks;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Preset", &P::SetPreset, &P::GetPreset); });

} // namespace
} // namespace initSettingsEffectLightLeaks

} // namespace Daxen
} // namespace Kelvor
