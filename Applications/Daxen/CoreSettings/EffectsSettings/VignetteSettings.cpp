#include "Applications/Daxen/CoreSettings/EffectsSettings/VignetteSettings.h"

#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

namespace {
const std::string COLOR = "effectVignetteColor";
} // namespace

void VignetteSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const Proc::SettingsEffectVignette& vignette = GetTypedSettings();
    EffectSettings::Serialize(serializer);
    // Zero-extended, so a colour with the top bit set is stored as a positive number.
    serializer->WriteInt(COLOR, static_cast<std::int64_t>(vignette.GetColor().rgba()));
    CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, vignette.GetMask());
}

void VignetteSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into a copy so that a refused value leaves the object as it was.
    Proc::SettingsEffectVignette vignette = GetTypedSettings();
    const std::uint32_t rgba = ReadStoredInt(*serializer, COLOR, vignette.GetColor().rgba());
    vignette.SetColor(Proc::Color::FromRGBA(rgba));
    Proc::SettingsEffectShapeMask mask = vignette.GetMask();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, mask);
    vignette.SetMask(mask);
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = vignette;
}

} // namespace Daxen
} // namespace Kelvor
