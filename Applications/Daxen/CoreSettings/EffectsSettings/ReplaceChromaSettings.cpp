// The parameters of Proc::SettingsEffectReplaceChroma by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectReplaceChroma {
namespace {

using P = Proc::SettingsEffectReplaceChroma;

// The order of such initializers across source files is not fixed by the language, so a static
// initializer elsewhere must not count on this registration having run.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // The compiler cannot check a string against its accessors: "MaxValue" paired with the
        // functions of MinValue would compile if their types agree, and expose the wrong
        // parameter. The Max and Min entries stand next to each other, so take care when editing
        // them.
        meta.Add("ReplaceColor", &P::SetReplaceColor, &P::GetReplaceColor)
            ->Add("BaseColor", &P::SetBaseColor, &P::GetBaseColor)
            ->Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("MaxValue", &P::SetMaxValue, &P::GetMaxValue)
            ->Add("MinValue", &P::SetMinValue, &P::GetMinValue)
            ->Add("MaxThreshold", &P::SetMaxThreshold, &P::GetMaxThreshold)
            ->Add("MinThreshold", &P::SetMinThreshold, &P::GetMinThreshold)
            ->Add("UseBaseColor", &P::SetUseBaseColor, &P::GetUseBaseColor)
            ->Add("KeepLuma", &P::SetKeepLuma, &P::GetKeepLuma)
            ->Add("CorrectLuma", &P::SetCorrectLuma, &P::GetCorrectLuma)
            ->Add("BasePointX", &P::SetBasePointX, &P::GetBasePointX)
            ->Add("BasePointY", &P::SetBasePointY, &P::GetBasePointY);
    });

} // namespace
} // namespace initSettingsEffectReplaceChroma

} // namespace Daxen
} // namespace Kelvor
