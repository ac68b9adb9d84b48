// The parameters of Proc::SettingsEffectDreamscope by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDreamscope {
namespace {

using P = Proc::SettingsEffectDreamscope;

// Nothing reads this flag; it exists so that its initializer makes the registration call, and
// removing it would leave the class without its named parameters.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // The strings are the names the parameters are looked up by, so they are independent of
        // the C++ accessor names. Each entry passes its setter before its getter.
        meta.Add("ModelName", &P::SetModelName, &P::GetModelName)
            ->Add("WorkingSize", &P::SetWorkingSize, &P::GetWorkingSize)
            ->Add("Model64Bit", &P::SetModel64Bit, &P::GetModel64Bit)
            ->Add("DenoiseChroma", &P::SetDenoiseChroma, &P::GetDenoiseChroma)
            ->Add("DenoiseBlurRadius", &P::SetDenoiseBlurRadius, &P::GetDenoiseBlurRadius)
            ->Add("DenoiseBlurSigma", &P::SetDenoiseBlurSigma, &P::GetDenoiseBlurSigma);
    });

} // namespace
} // namespace initSettingsEffectDreamscope

} // namespace Daxen
} // namespace Kelvor
