// The parameters of Proc::SettingsEffectOilPaint by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/SettingsEffectOilPaint.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectOilPaint {
namespace {

using P = Proc::SettingsEffectOilPaint;

// Reads see the radius scaled by the settings' factor, writes set it unscaled.
[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Radius", &P::SetRadius, &P::GetRadius); });

} // namespace
} // namespace initSettingsEffectOilPaint

} // namespace Daxen
} // namespace Kelvor
