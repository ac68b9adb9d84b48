// The parameters of Proc::SettingsEffectSplitToning by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectSplitToning {
namespace {

using P = Proc::SettingsEffectSplitToning;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("ColorFirst", &P::SetColorFirst, &P::GetColorFirst)
            ->Add("ColorSecond", &P::SetColorSecond, &P::GetColorSecond);
    });

} // namespace
} // namespace initSettingsEffectSplitToning

} // namespace Daxen
} // namespace Kelvor
