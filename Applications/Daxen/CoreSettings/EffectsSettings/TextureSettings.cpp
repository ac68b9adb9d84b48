// The parameters of Proc::SettingsEffectTexture by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectTexture {
namespace {

using P = Proc::SettingsEffectTexture;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Alpha", &P::SetAlpha, &P::GetAlpha)
            ->Add("ResizeMode", &P::SetResizeMode, &P::GetResizeMode)
            ->Add("PosX", &P::SetPosX, &P::GetPosX)
            ->Add("PosY", &P::SetPosY, &P::GetPosY);
    });

} // namespace
} // namespace initSettingsEffectTexture

} // namespace Daxen
} // namespace Kelvor

namespace {
// Keys of the texture and of its folder in the texture's stored form, the two texts that the
// metaclass above does not cover; built after the registration, as this file's statics are
// built in order.
const std::string TEXTURE = "TEXTURE";
const std::string TEXTURE_FOLDER = "TEXTURE_FOLDER";
} // namespace

#include "Applications/Daxen/CoreSettings/EffectsSettings/TextureSettings.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

namespace {
// The quarter turns' key, shared with the transpose effect's stored form.
const std::string TRANSPOSE_ANGLE = "effectTransposeAngle";
constexpr std::int32_t DEGREES_PER_TURN = 90;
constexpr std::int32_t TURNS_PER_CIRCLE = 4;
// The image source kind of a texture read from a picture file.
constexpr int IMAGE_SOURCE_FILE = 1;
} // namespace

namespace Kelvor {
namespace Daxen {

void TextureSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const Proc::SettingsEffectTexture& texture = GetTypedSettings();
    EffectSettings::Serialize(serializer);
    serializer->WriteString(TEXTURE, texture.GetImageSource().GetFirstText());
    serializer->WriteString(TEXTURE_FOLDER, texture.GetImageSource().GetSecondText());
    CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, texture);
    CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, texture.GetFlip());
    serializer->WriteInt(TRANSPOSE_ANGLE,
                         std::int64_t{texture.GetTranspose().GetQuarterTurns()} * DEGREES_PER_TURN);
}

void TextureSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into a copy so that a refused value leaves the object as it was.
    Proc::SettingsEffectTexture texture = GetTypedSettings();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, texture);

    // Paths stay data here: nothing is opened or checked.
    Proc::SettingsEffectVideoGenerator source = texture.GetImageSource();
    source.SetKind(IMAGE_SOURCE_FILE);
    source.SetFirstText(serializer->ReadString(TEXTURE, ""));
    source.SetSecondText(serializer->ReadString(TEXTURE_FOLDER, ""));
    texture.SetImageSource(source);

    Proc::SettingsEffectFlip flip = texture.GetFlip();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, flip);
    texture.SetFlip(flip);

    if (serializer->HasKey(TRANSPOSE_ANGLE)) {
        // Angles below a quarter turn, negative ones included, give no turn; the count is set,
        // not added to the turns already held.
        const std::int32_t angle = ReadStoredInt(*serializer, TRANSPOSE_ANGLE, std::int32_t{0});
        Proc::SettingsEffectTranspose transpose;
        transpose.SetQuarterTurns(
            angle < DEGREES_PER_TURN ? 0 : (angle / DEGREES_PER_TURN) % TURNS_PER_CIRCLE);
        texture.SetTranspose(transpose);
    }

    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = texture;
}

} // namespace Daxen
} // namespace Kelvor
