// The parameters of Proc::SettingsEffectBlurAdaptive by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBlurAdaptive {
namespace {

using P = Proc::SettingsEffectBlurAdaptive;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Radius", &P::SetRadius, &P::GetRadius)->Add("Sigma", &P::SetSigma, &P::GetSigma);
    });

} // namespace
} // namespace initSettingsEffectBlurAdaptive

} // namespace Daxen
} // namespace Kelvor
