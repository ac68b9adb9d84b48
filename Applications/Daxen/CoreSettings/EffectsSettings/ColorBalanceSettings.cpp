// The parameters of Proc::SettingsEffectColorBalance by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColorBalance {
namespace {

using P = Proc::SettingsEffectColorBalance;

// Nothing reads this constant: it exists so that its initialiser runs the registration. The order
// of such initialisers across source files is not fixed, so static initialisation elsewhere must
// not count on these parameters being registered.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // Each entry gives the name, then the setter, then the getter. Add returns a pointer to
        // chain on, hence the arrow after the first call.
        meta.Add("Brightness", &P::SetBrightness, &P::GetBrightness)
            ->Add("Contrast", &P::SetContrast, &P::GetContrast)
            ->Add("Saturation", &P::SetSaturation, &P::GetSaturation)
            ->Add("Hue", &P::SetHue, &P::GetHue)
            ->Add("Gamma", &P::SetGamma, &P::GetGamma)
            ->Add("GammaRed", &P::SetGammaRed, &P::GetGammaRed)
            ->Add("GammaGreen", &P::SetGammaGreen, &P::GetGammaGreen)
            ->Add("GammaBlue", &P::SetGammaBlue, &P::GetGammaBlue)
            ->Add("GammaWeight", &P::SetGammaWeight, &P::GetGammaWeight);
    });

} // namespace
} // namespace initSettingsEffectColorBalance

} // namespace Daxen
} // namespace Kelvor
