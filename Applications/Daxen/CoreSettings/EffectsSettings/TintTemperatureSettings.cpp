// The parameters of Proc::SettingsEffectTintTemperature by name, registered while the library
// loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectTintTemperature {
namespace {

using P = Proc::SettingsEffectTintTemperature;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Tint", &P::SetTint, &P::GetTint)
            ->Add("Temperature", &P::SetTemperature, &P::GetTemperature);
    });

} // namespace
} // namespace initSettingsEffectTintTemperature

} // namespace Daxen
} // namespace Kelvor
