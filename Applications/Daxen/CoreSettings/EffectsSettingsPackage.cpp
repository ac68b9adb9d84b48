/*
 * Writes the description of an effect list into a serializer node and reads it back, sharing that
 * node with the ToolsId base. Reading fills a copy, base part included, and assigns it over this
 * object once everything has been accepted.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettingsPackage.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string PACKAGE_NAME = "keyEffectSettingsPackageName";
const std::string PACKAGE_INDEX = "keyEffectSettingsPackageIndex";
const std::string PRESET_NAME = "keyEffectSettingsPackagePresetName";
const std::string DRAWINGTOOL_NAME = "keyEffectSettingsPackageDrawingTool";
const std::string EFFECT_INDEX = "keyEffectSettingsEffectIndex";
const std::string BLEND_SOURCE = "keyEffectSettingsBlendSource";

} // namespace

// ToolsId is a virtual base, so the most derived class constructs it: a class derived from this
// one has to name its own ToolsId initializer.
EffectsSettingsPackage::EffectsSettingsPackage() : ToolsId(IToolsId::NONE) {}

void EffectsSettingsPackage::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteString(PACKAGE_NAME, packageName);
    // Widened from unsigned, so NO_INDEX is stored as 4294967295 and not as -1.
    serializer->WriteInt(PACKAGE_INDEX, static_cast<std::int64_t>(packageIndex));
    serializer->WriteString(PRESET_NAME, presetName);
    serializer->WriteString(DRAWINGTOOL_NAME, drawingTool);
    serializer->WriteInt(EFFECT_INDEX, static_cast<std::int64_t>(effectIndex));
    serializer->WriteInt(BLEND_SOURCE, blendSource);
    ToolsId::Serialize(serializer);
}

void EffectsSettingsPackage::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into a copy so that a refused value leaves this object whole.
    EffectsSettingsPackage read(*this);
    read.packageName = serializer->ReadString(PACKAGE_NAME, packageName);
    read.packageIndex = ReadStoredInt(*serializer, PACKAGE_INDEX, packageIndex);
    read.presetName = serializer->ReadString(PRESET_NAME, presetName);
    read.drawingTool = serializer->ReadString(DRAWINGTOOL_NAME, drawingTool);
    read.effectIndex = ReadStoredInt(*serializer, EFFECT_INDEX, effectIndex);
    read.blendSource = ReadStoredInt(*serializer, BLEND_SOURCE, blendSource);
    // The qualified name calls the base reader on the copy; an unqualified call would enter this
    // override again without end.
    read.ToolsId::Deserialize(serializer);
    *this = read;
}

} // namespace Daxen
} // namespace Kelvor
