// The parameters of Proc::SettingsEffectAutoEnhance by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectAutoEnhance {
namespace {

using P = Proc::SettingsEffectAutoEnhance;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Intensity", &P::SetIntensity, &P::GetIntensity);
    });

} // namespace
} // namespace initSettingsEffectAutoEnhance

} // namespace Daxen
} // namespace Kelvor
