// The parameters of Proc::SettingsEffectGradientPosterize by name, registered while the library
// loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectGradientPosterize {
namespace {

using P = Proc::SettingsEffectGradientPosterize;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("ColorCount", &P::SetColorCount, &P::GetColorCount);
    });

} // namespace
} // namespace initSettingsEffectGradientPosterize

} // namespace Daxen
} // namespace Kelvor
