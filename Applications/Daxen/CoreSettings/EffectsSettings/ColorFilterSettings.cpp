// The parameters of Proc::SettingsEffectColorFilter by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColorFilter {
namespace {

using P = Proc::SettingsEffectColorFilter;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Preset", &P::SetPreset, &P::GetPreset); });

} // namespace
} // namespace initSettingsEffectColorFilter

} // namespace Daxen
} // namespace Kelvor
