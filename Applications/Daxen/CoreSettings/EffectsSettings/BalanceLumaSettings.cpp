// The parameters of Proc::SettingsEffectBalanceLuma by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBalanceLuma {
namespace {

using P = Proc::SettingsEffectBalanceLuma;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Shadows", &P::SetShadows, &P::GetShadows)
            ->Add("Highlights", &P::SetHighlights, &P::GetHighlights)
            ->Add("Exposure", &P::SetExposure, &P::GetExposure)
            ->Add("AutoContrast", &P::SetAutoContrast, &P::GetAutoContrast);
    });

} // namespace
} // namespace initSettingsEffectBalanceLuma

} // namespace Daxen
} // namespace Kelvor
