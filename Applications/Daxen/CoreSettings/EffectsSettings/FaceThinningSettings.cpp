// The parameters of Proc::SettingsEffectFaceThinning by name, registered while the library loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/FaceThinningSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectFaceThinning {
namespace {

using P = Proc::SettingsEffectFaceThinning;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectFaceThinning

namespace {
// The key of the child under which the face-thinning effect settings store the face
// outline, beside the reflected strength; built after the registration above.
[[maybe_unused]] const std::string FACE_OUTLINE = "FACE_OUTLINE";
} // namespace

void FaceThinningSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    SerializeByReflection(serializer);
    CoreUtil::SerializerHelper::Serialize(serializer->CreateChild(FACE_OUTLINE),
                                          GetTypedSettings().GetOutline());
}

void FaceThinningSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    Proc::SettingsEffectFaceThinning settings = GetTypedSettings();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, settings);
    Proc::FaceItemBase outline;
    CoreUtil::SerializerHelper::Deserialize(serializer->GetChild(FACE_OUTLINE), outline);
    settings.SetOutline(outline);
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = settings;
}

} // namespace Daxen
} // namespace Kelvor
