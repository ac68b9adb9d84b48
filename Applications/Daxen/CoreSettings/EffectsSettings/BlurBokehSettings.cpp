// The parameters of Proc::SettingsEffectBlurBokeh by name, registered while the library loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/BlurBokehSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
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

namespace {
// The kind of image source that a stored bokeh shape text names.
constexpr int STORED_IMAGE_SOURCE_KIND = 2;
} // namespace

void BlurBokehSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    serializer->WriteString(Bokeh, GetTypedSettings().GetImageSource().GetFirstText());
    CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, GetTypedSettings());
}

void BlurBokehSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    Proc::SettingsEffectBlurBokeh settings = GetTypedSettings();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, settings);
    Proc::SettingsEffectVideoGenerator imageSource;
    imageSource.SetKind(STORED_IMAGE_SOURCE_KIND);
    imageSource.SetFirstText(serializer->ReadString(Bokeh, std::string()));
    settings.SetImageSource(imageSource);
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = settings;
}

} // namespace Daxen
} // namespace Kelvor
