// The parameters of Proc::SettingsEffectSketch by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectSketch {
namespace {

using P = Proc::SettingsEffectSketch;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Color", &P::SetColor, &P::GetColor); });

} // namespace
} // namespace initSettingsEffectSketch

namespace {
// Keys of the noise, motion (a radial blur) and charcoal parts of the sketch's stored form,
// which the metaclass above does not cover; built after the registration, as this file's
// statics are built in order.
[[maybe_unused]] const std::string NOISE = "NOISE";
[[maybe_unused]] const std::string MOTION = "MOTION";
[[maybe_unused]] const std::string CHARCOAL = "CHARCOAL";
} // namespace

} // namespace Daxen
} // namespace Kelvor
