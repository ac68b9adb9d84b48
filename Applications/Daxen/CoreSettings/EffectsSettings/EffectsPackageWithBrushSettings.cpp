#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string MASK = "MASK";
const std::string USE_EXTERNAL_MASK = "USE_EXTERNAL_MASK";
const std::string OPTIMIZATION = "OPTIMIZATION";
const std::string BLENDING_STRENGTH = "BLENDING_STRENGTH";
const std::string SWAP_FRAMES_IF_MASK = "SWAP_FRAMES_IF_MASK";
const std::string BACKGROUND_INDEX = "BACKGROUND_INDEX";
const std::string FOREGROUND_EFFECTS = "FOREGROUND_EFFECTS";
const std::string BACKGROUND_EFFECTS = "BACKGROUND_EFFECTS";

void WriteEffects(Quessa::ISerializer& serializer, const std::string& key,
                  const IEffectSettings::ConstList& effects)
{
    const SP<Quessa::ISerializerArray> array = serializer.CreateArray(key);
    // Each keyed write on the array starts a new element, as the last one already holds it.
    for (const IEffectSettings::ConstPtr& effect : effects)
        if (effect)
            array->WriteObject(IEffectSettings::EFFECT, *effect);
}

// An element without an effect object holds nothing to apply and is passed over, so no null
// entry reaches the list.
IEffectSettings::ConstList ReadEffects(const Quessa::ISerializer& serializer,
                                       const std::string& key)
{
    IEffectSettings::ConstList effects;
    const SP<const Quessa::ISerializerArray> array = serializer.GetArray(key);
    if (!array)
        return effects;
    for (std::size_t i = 0; i < array->GetCount(); ++i) {
        const SP<const Quessa::ISerializer> element = array->GetItem(i);
        const SP<const Quessa::ISerializer> effectNode = element->GetChild(IEffectSettings::EFFECT);
        if (!effectNode)
            continue;
        const IEffectSettings::Ptr effect =
            IEffectSettings::CreateEffectSettings(effectNode->GetClassName());
        effect->Deserialize(effectNode);
        effects.push_back(effect);
    }
    return effects;
}

} // namespace

void EffectsPackageWithBrushSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const SettingsEffectMaskBlender& package = GetTypedSettings();
    EffectSettings::Serialize(serializer);
    // The mask is a child node of its own, so the temporary's base keys cannot clash with ours.
    serializer->WriteObject(MASK, ShapeMaskSettings(package.mask));
    serializer->WriteBool(USE_EXTERNAL_MASK, package.useExternalMask);
    serializer->WriteInt(OPTIMIZATION, package.optimization);
    serializer->WriteInt(BLENDING_STRENGTH, package.blendingStrength);
    serializer->WriteBool(SWAP_FRAMES_IF_MASK, package.swapFramesIfMask);
    serializer->WriteInt(BACKGROUND_INDEX, package.backgroundIndex);
    WriteEffects(*serializer, FOREGROUND_EFFECTS, package.foregroundEffects);
    WriteEffects(*serializer, BACKGROUND_EFFECTS, package.backgroundEffects);
}

void EffectsPackageWithBrushSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into a copy, the nested lists included, so that a refused value or an unknown
    // effect in either list leaves the package as it was.
    SettingsEffectMaskBlender package = GetTypedSettings();

    ShapeMaskSettings maskSettings(package.mask);
    serializer->ReadObject(MASK, maskSettings);
    package.mask = maskSettings.GetTypedSettings();

    package.useExternalMask = serializer->ReadBool(USE_EXTERNAL_MASK, package.useExternalMask);
    package.optimization = ReadStoredInt(*serializer, OPTIMIZATION, package.optimization);
    package.blendingStrength =
        ReadStoredInt(*serializer, BLENDING_STRENGTH, package.blendingStrength);
    package.swapFramesIfMask = serializer->ReadBool(SWAP_FRAMES_IF_MASK, package.swapFramesIfMask);
    package.backgroundIndex = ReadStoredInt(*serializer, BACKGROUND_INDEX, package.backgroundIndex);

    package.SetEffectsImpl(ReadEffects(*serializer, FOREGROUND_EFFECTS), false);
    package.SetEffectsImpl(ReadEffects(*serializer, BACKGROUND_EFFECTS), true);
    // The base reads all or nothing itself; last, so nothing after it can fail.
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = std::move(package);
}

} // namespace Daxen
} // namespace Kelvor
