// The parameters of Proc::SettingsEffectRetroArtefacts by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/SettingsEffectRetroArtefacts.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectRetroArtefacts {
namespace {

using P = Proc::SettingsEffectRetroArtefacts;

// Reads see the flags gated and the counts scaled by the settings' factor; writes store
// the values unchanged.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Shake", &P::SetShake, &P::GetShake)
            ->Add("Vignetting", &P::SetVignetting, &P::GetVignetting)
            ->Add("Grain", &P::SetGrain, &P::GetGrain)
            ->Add("Scratches", &P::SetScratches, &P::GetScratches)
            ->Add("RollerTrack", &P::SetRollerTrack, &P::GetRollerTrack);
    });

} // namespace
} // namespace initSettingsEffectRetroArtefacts

} // namespace Daxen
} // namespace Kelvor
