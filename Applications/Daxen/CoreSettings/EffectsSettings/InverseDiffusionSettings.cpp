// The parameters of Proc::SettingsEffectInverseDiffusion by name, registered while the library
// loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectInverseDiffusion {
namespace {

using P = Proc::SettingsEffectInverseDiffusion;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Algorithm", &P::SetAlgorithm, &P::GetAlgorithm)
            ->Add("Amplitude", &P::SetAmplitude, &P::GetAmplitude)
            ->Add("Edge", &P::SetEdge, &P::GetEdge)
            ->Add("Alpha", &P::SetAlpha, &P::GetAlpha)
            ->Add("Sigma", &P::SetSigma, &P::GetSigma);
    });

} // namespace
} // namespace initSettingsEffectInverseDiffusion

} // namespace Daxen
} // namespace Kelvor
