// The parameters of Proc::SettingsEffectEdgeDetect by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectEdgeDetect {
namespace {

using P = Proc::SettingsEffectEdgeDetect;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Mode", &P::SetMode, &P::GetMode)
            ->Add("LowThreshold", &P::SetLowThreshold, &P::GetLowThreshold)
            ->Add("HighThreshold", &P::SetHighThreshold, &P::GetHighThreshold);
    });

} // namespace
} // namespace initSettingsEffectEdgeDetect

} // namespace Daxen
} // namespace Kelvor
