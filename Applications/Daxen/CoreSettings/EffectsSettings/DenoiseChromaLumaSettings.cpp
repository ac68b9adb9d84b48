// The parameters of Proc::SettingsEffectDenoiseChromaLuma by name, registered while the library
// loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDenoiseChromaLuma {
namespace {

using P = Proc::SettingsEffectDenoiseChromaLuma;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("ChromaStrength", &P::SetChromaStrength, &P::GetChromaStrength)
            ->Add("LumaStrength", &P::SetLumaStrength, &P::GetLumaStrength)
            ->Add("ChromaStrengthTemporal", &P::SetChromaStrengthTemporal,
                  &P::GetChromaStrengthTemporal)
            ->Add("LumaStrengthTemporal", &P::SetLumaStrengthTemporal, &P::GetLumaStrengthTemporal);
    });

} // namespace
} // namespace initSettingsEffectDenoiseChromaLuma

} // namespace Daxen
} // namespace Kelvor
