// The parameters of Proc::SettingsEffectEyeExtending by name, registered while the library loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/EyeExtendingSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectEyeExtending {
namespace {

using P = Proc::SettingsEffectEyeExtending;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectEyeExtending

namespace {
// The key under which the eye-extending effect settings store their eyes, beside the
// reflected strength; built after the registration above, as this file's statics are built
// in order.
[[maybe_unused]] const std::string EYES = "EYES";
} // namespace

void EyeExtendingSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    SerializeByReflection(serializer);
    const SP<Quessa::ISerializerArray> eyes = serializer->CreateArray(EYES);
    CoreUtil::SerializerHelper::Serialize(eyes->AddItem(), GetTypedSettings().GetEyes().GetLeft());
    CoreUtil::SerializerHelper::Serialize(eyes->AddItem(), GetTypedSettings().GetEyes().GetRight());
}

void EyeExtendingSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    Proc::SettingsEffectEyeExtending settings = GetTypedSettings();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, settings);
    if (const SP<const Quessa::ISerializerArray> stored = serializer->GetArray(EYES)) {
        Proc::Eye left;
        Proc::Eye right;
        if (stored->GetCount() > 0)
            CoreUtil::SerializerHelper::Deserialize(stored->GetItem(0), left);
        if (stored->GetCount() > 1)
            CoreUtil::SerializerHelper::Deserialize(stored->GetItem(1), right);
        settings.SetEyes(Proc::Eyes(left, right));
    }
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = settings;
}

} // namespace Daxen
} // namespace Kelvor
