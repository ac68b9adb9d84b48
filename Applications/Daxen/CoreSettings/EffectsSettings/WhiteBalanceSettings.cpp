// The parameters of Proc::SettingsEffectWhiteBalance by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectWhiteBalance {
namespace {

using P = Proc::SettingsEffectWhiteBalance;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Color", &P::SetColor, &P::GetColor); });

} // namespace
} // namespace initSettingsEffectWhiteBalance

} // namespace Daxen
} // namespace Kelvor
