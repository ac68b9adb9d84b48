// The parameters of Proc::SettingsEffectShapeMask by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectShapeMask {
namespace {

using P = Proc::SettingsEffectShapeMask;

// Nothing reads this constant; it exists so that its initializer runs the registration, hence the
// attribute against unused warnings.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // Each entry ties a name to a setter, then a getter, in that argument order, and the
        // returned pointer carries the chain on. Foreground and Background are the two values the
        // SettingsEffectMaskBlender constructor sets to 0 and 255, through these same setters.
        meta.Add("Shape", &P::SetShape, &P::GetShape)
            ->Add("X", &P::SetX, &P::GetX)
            ->Add("Y", &P::SetY, &P::GetY)
            ->Add("Width", &P::SetWidth, &P::GetWidth)
            ->Add("Height", &P::SetHeight, &P::GetHeight)
            ->Add("Threshold", &P::SetThreshold, &P::GetThreshold)
            ->Add("ThresholdMode", &P::SetThresholdMode, &P::GetThresholdMode)
            ->Add("RotationAngle", &P::SetRotationAngle, &P::GetRotationAngle)
            ->Add("Foreground", &P::SetForeground, &P::GetForeground)
            ->Add("Background", &P::SetBackground, &P::GetBackground)
            ->Add("ForegroundTilt", &P::SetForegroundTilt, &P::GetForegroundTilt)
            ->Add("BackgroundTilt", &P::SetBackgroundTilt, &P::GetBackgroundTilt);
    });

} // namespace
} // namespace initSettingsEffectShapeMask

} // namespace Daxen
} // namespace Kelvor
