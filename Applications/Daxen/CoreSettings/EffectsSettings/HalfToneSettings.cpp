// The parameters of Proc::SettingsEffectHalfTone by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectHalfTone {
namespace {

using P = Proc::SettingsEffectHalfTone;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("BackGroundColor", &P::SetBackGroundColor, &P::GetBackGroundColor)
            ->Add("DotColor", &P::SetDotColor, &P::GetDotColor)
            ->Add("ColourSize", &P::SetColourSize, &P::GetColourSize)
            ->Add("DotSize", &P::SetDotSize, &P::GetDotSize)
            ->Add("Threshold", &P::SetThreshold, &P::GetThreshold)
            ->Add("Angle", &P::SetAngle, &P::GetAngle);
    });

} // namespace
} // namespace initSettingsEffectHalfTone

} // namespace Daxen
} // namespace Kelvor
