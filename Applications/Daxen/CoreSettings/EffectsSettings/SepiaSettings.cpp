// The parameters of Proc::SettingsEffectSepia by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectSepia {
namespace {

using P = Proc::SettingsEffectSepia;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Threshold", &P::SetThreshold, &P::GetThreshold);
    });

} // namespace
} // namespace initSettingsEffectSepia

} // namespace Daxen
} // namespace Kelvor
