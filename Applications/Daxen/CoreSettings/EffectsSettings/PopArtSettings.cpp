// The parameters of Proc::SettingsEffectPopArt by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectPopArt {
namespace {

using P = Proc::SettingsEffectPopArt;

// Nothing reads this constant; it exists so that its initializer performs the registration, and
// the attribute keeps the compiler quiet about the unused name. The enclosing named namespace
// keeps P and Initialized apart from the same names used for other effects.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // The first Add is called on the metaclass and each later one on the pointer the call
        // before it returned.
        meta.Add("Saturation", &P::SetSaturation, &P::GetSaturation)
            ->Add("Hue", &P::SetHue, &P::GetHue)
            ->Add("Offset", &P::SetOffset, &P::GetOffset)
            ->Add("Scale", &P::SetScale, &P::GetScale)
            ->Add("Levels", &P::SetLevels, &P::GetLevels)
            ->Add("AmountVertical", &P::SetAmountVertical, &P::GetAmountVertical)
            ->Add("AmountHorizontal", &P::SetAmountHorizontal, &P::GetAmountHorizontal)
            ->Add("InvertScale", &P::SetInvertScale, &P::GetInvertScale)
            ->Add("DisproportionPolicy", &P::SetDisproportionPolicy, &P::GetDisproportionPolicy);
    });

} // namespace
} // namespace initSettingsEffectPopArt

} // namespace Daxen
} // namespace Kelvor
