// The parameters of Proc::SettingsEffectBlurBokeh by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBlurBokeh {
namespace {

using P = Proc::SettingsEffectBlurBokeh;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Size", &P::SetSize, &P::GetSize)
            ->Add("BokehThreshold", &P::SetBokehThreshold, &P::GetBokehThreshold)
            ->Add("BokehGain", &P::SetBokehGain, &P::GetBokehGain)
            ->Add("ImageThreshold", &P::SetImageThreshold, &P::GetImageThreshold)
            ->Add("ImageGain", &P::SetImageGain, &P::GetImageGain)
            ->Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("Threshold", &P::SetThreshold, &P::GetThreshold);
    });

} // namespace
} // namespace initSettingsEffectBlurBokeh

namespace {
// The key of the bokeh shape text in the stored form of the bokeh blur; built after the
// registration above, as this file's statics are built in order.
[[maybe_unused]] const std::string Bokeh = "Bokeh";
} // namespace

} // namespace Daxen
} // namespace Kelvor
