// The parameters of Proc::SettingsEffectBlurMotion by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBlurMotion {
namespace {

using P = Proc::SettingsEffectBlurMotion;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Radius", &P::SetRadius, &P::GetRadius)
            ->Add("Sigma", &P::SetSigma, &P::GetSigma)
            ->Add("Angle", &P::SetAngle, &P::GetAngle);
    });

} // namespace
} // namespace initSettingsEffectBlurMotion

} // namespace Daxen
} // namespace Kelvor
