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
const std::string NOISE = "NOISE";
const std::string MOTION = "MOTION";
const std::string CHARCOAL = "CHARCOAL";
} // namespace

} // namespace Daxen
} // namespace Kelvor

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SketchSettings.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

namespace Kelvor {
namespace Daxen {

void SketchSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const Proc::SettingsEffectSketch& sketch = GetTypedSettings();
    EffectSettings::Serialize(serializer);
    CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, sketch);
    // Each stage is a child node of its own, so the temporaries' base keys cannot clash with
    // ours.
    serializer->WriteObject(NOISE, NoiseVideoSettings(sketch.GetNoise()));
    serializer->WriteObject(MOTION, BlurRadialSettings(sketch.GetMotion()));
    serializer->WriteObject(CHARCOAL, CharcoalSettings(sketch.GetCharcoal()));
}

void SketchSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into a copy so that a refused value leaves the object as it was.
    Proc::SettingsEffectSketch sketch = GetTypedSettings();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, sketch);

    NoiseVideoSettings noise(sketch.GetNoise());
    serializer->ReadObject(NOISE, noise);
    sketch.SetNoise(noise.GetTypedSettings());

    // The temporary starts from the current motion, so its trace comes back unchanged.
    BlurRadialSettings motion(sketch.GetMotion());
    serializer->ReadObject(MOTION, motion);
    sketch.SetMotion(motion.GetTypedSettings());

    CharcoalSettings charcoal(sketch.GetCharcoal());
    serializer->ReadObject(CHARCOAL, charcoal);
    sketch.SetCharcoal(charcoal.GetTypedSettings());

    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = sketch;
}

} // namespace Daxen
} // namespace Kelvor
