// The parameters of Proc::SettingsEffectMatting by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectMatting {
namespace {

using P = Proc::SettingsEffectMatting;

// The class holds no parameters; its empty metaclass still makes the class id known.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>&) {});

} // namespace
} // namespace initSettingsEffectMatting

} // namespace Daxen
} // namespace Kelvor
