// The parameters of Proc::SettingsEffectAlphaExtractor by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectAlphaExtractor {
namespace {

using P = Proc::SettingsEffectAlphaExtractor;

// The class holds no parameters; its empty metaclass is registered all the same.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>&) {});

} // namespace
} // namespace initSettingsEffectAlphaExtractor

} // namespace Daxen
} // namespace Kelvor
