// The parameters of Proc::SettingsEffectEyeExtending by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectEyeExtending {
namespace {

using P = Proc::SettingsEffectEyeExtending;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectEyeExtending

namespace {
// The key under which the eye-extending effect settings store their eyes, beside the
// reflected strength; built after the registration above, as this file's statics are built
// in order.
[[maybe_unused]] const std::string EYES = "EYES";
} // namespace

} // namespace Daxen
} // namespace Kelvor
