// The parameters of Proc::SettingsEffectFishEye by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/SettingsEffectFishEye.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectFishEye {
namespace {

using P = Proc::SettingsEffectFishEye;

// GetDeviation reads the stored deviation times the factor, so every read by name is the
// scaled value; writes go to SetDeviation unchanged.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Deviation", &P::SetDeviation, &P::GetDeviation);
    });

} // namespace
} // namespace initSettingsEffectFishEye

} // namespace Daxen
} // namespace Kelvor
