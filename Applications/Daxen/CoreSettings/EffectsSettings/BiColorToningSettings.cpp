// The parameters of Proc::SettingsEffectBiColorToning by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBiColorToning {
namespace {

using P = Proc::SettingsEffectBiColorToning;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("ColorFirst", &P::SetColorFirst, &P::GetColorFirst)
            ->Add("ColorSecond", &P::SetColorSecond, &P::GetColorSecond);
    });

} // namespace
} // namespace initSettingsEffectBiColorToning

} // namespace Daxen
} // namespace Kelvor
