// The parameters of Proc::SettingsEffectFaceDetection by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectFaceDetection {
namespace {

using P = Proc::SettingsEffectFaceDetection;

// The class holds no parameters; its empty metaclass is registered all the same.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>&) {});

} // namespace
} // namespace initSettingsEffectFaceDetection

} // namespace Daxen
} // namespace Kelvor
