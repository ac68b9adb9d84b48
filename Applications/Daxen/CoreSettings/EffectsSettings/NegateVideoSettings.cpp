// The parameters of Proc::SettingsEffectNegateVideo by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectNegateVideo {
namespace {

using P = Proc::SettingsEffectNegateVideo;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Mode", &P::SetMode, &P::GetMode); });

} // namespace
} // namespace initSettingsEffectNegateVideo

} // namespace Daxen
} // namespace Kelvor
