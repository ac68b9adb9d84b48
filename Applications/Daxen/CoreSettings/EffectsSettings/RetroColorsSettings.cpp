// The parameters of Proc::SettingsEffectRetroColors by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectRetroColors {
namespace {

using P = Proc::SettingsEffectRetroColors;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Type", &P::SetType, &P::GetType); });

} // namespace
} // namespace initSettingsEffectRetroColors

} // namespace Daxen
} // namespace Kelvor
