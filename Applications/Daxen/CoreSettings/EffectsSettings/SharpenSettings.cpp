// The parameters of Proc::SettingsEffectSharpen by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectSharpen {
namespace {

using P = Proc::SettingsEffectSharpen;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Level", &P::SetLevel, &P::GetLevel); });

} // namespace
} // namespace initSettingsEffectSharpen

} // namespace Daxen
} // namespace Kelvor
