// The parameters of Proc::SettingsEffectGrayscale by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectGrayscale {
namespace {

using P = Proc::SettingsEffectGrayscale;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Method", &P::SetMethod, &P::GetMethod); });

} // namespace
} // namespace initSettingsEffectGrayscale

} // namespace Daxen
} // namespace Kelvor
