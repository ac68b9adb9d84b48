/*
 * Stores which effects package and preset the effect brush paints, the history step it applies to,
 * and two flags. The keys follow those of SettingsPainter, and reading falls back to the value the
 * object already holds.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string PACKAGE_NAME = "keyPainterEffectBrushPackageName";
const std::string PRESET_NAME = "keyPainterEffectBrushPackagePresetName";
const std::string PACKAGE_INDEX = "keyPainterEffectBrushPackageIndex";
const std::string APPLY_LOCAL = "keyPainterEffectBrushApplyLocal";
const std::string SINGLE_EFFECT = "keyPainterEffectBrushSingleEffect";

} // namespace

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectBrush, "typePaintEffectBrush")

void SettingsPainterEffectBrush::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainter::WriteKeys(serializer);
    serializer->WriteString(PACKAGE_NAME, m_packageName);
    serializer->WriteString(PRESET_NAME, m_presetName);
    serializer->WriteInt(PACKAGE_INDEX, m_packageIndex);
    serializer->WriteBool(SINGLE_EFFECT, m_singleEffect);
}

void SettingsPainterEffectBrush::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainter::ReadKeys(serializer);
    m_packageName = serializer->ReadString(PACKAGE_NAME, m_packageName);
    m_presetName = serializer->ReadString(PRESET_NAME, m_presetName);
    // A record without the index leaves a new object at 0xFFFFFFFF, the current step.
    m_packageIndex = ReadStoredInt(*serializer, PACKAGE_INDEX, m_packageIndex);
    // WriteKeys leaves this key out, so reading back a record written here keeps the flag the
    // object had before; Clone does copy it.
    m_applyLocal = serializer->ReadBool(APPLY_LOCAL, m_applyLocal);
    m_singleEffect = serializer->ReadBool(SINGLE_EFFECT, m_singleEffect);
}

} // namespace Daxen
} // namespace Kelvor
