// The parameters of Proc::SettingsEffectColorBalanceAuto by name, registered while the
// library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColorBalanceAuto {
namespace {

using P = Proc::SettingsEffectColorBalanceAuto;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("WhiteBalance", &P::SetWhiteBalance, &P::GetWhiteBalance)
            ->Add("LightBalance", &P::SetLightBalance, &P::GetLightBalance)
            ->Add("Exposure", &P::SetExposure, &P::GetExposure);
    });

} // namespace
} // namespace initSettingsEffectColorBalanceAuto

} // namespace Daxen
} // namespace Kelvor
