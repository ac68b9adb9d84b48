// The parameters of Proc::SettingsEffectDenoiseOvercompleteWavelet by name, registered while the
// library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDenoiseOvercompleteWavelet {
namespace {

using P = Proc::SettingsEffectDenoiseOvercompleteWavelet;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("ChromaStrength", &P::SetChromaStrength, &P::GetChromaStrength)
            ->Add("LumaStrength", &P::SetLumaStrength, &P::GetLumaStrength)
            ->Add("Depth", &P::SetDepth, &P::GetDepth);
    });

} // namespace
} // namespace initSettingsEffectDenoiseOvercompleteWavelet

} // namespace Daxen
} // namespace Kelvor
