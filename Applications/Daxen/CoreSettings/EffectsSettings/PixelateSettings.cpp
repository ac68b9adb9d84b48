// The parameters of Proc::SettingsEffectPixelate by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectPixelate {
namespace {

using P = Proc::SettingsEffectPixelate;

// The two methods are the resize settings' enumeration.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("MethodDownscale", &P::SetMethodDownscale, &P::GetMethodDownscale)
            ->Add("MethodUpscale", &P::SetMethodUpscale, &P::GetMethodUpscale);
    });

} // namespace
} // namespace initSettingsEffectPixelate

} // namespace Daxen
} // namespace Kelvor
