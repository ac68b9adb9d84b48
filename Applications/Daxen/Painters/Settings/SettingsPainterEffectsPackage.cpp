/*
 * Stores the package name, preset name and two flags that the effects-package tools share.
 * WriteKeys and ReadKeys handle the SettingsPainter keys and then pass to WriteOwnKeys and
 * ReadOwnKeys for the package's keys. The one-input and two-input tools add no keys, so they
 * differ in class id alone.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string PACKAGE_NAME = "keyPainterSettingsPackageName";
const std::string PRESET_NAME = "keyPainterSettingsPackagePresetName";
const std::string RESTORE_ALPHA = "keyPainterSettingsPackageRestoreAlpha";
const std::string INVERT_FRAMES = "keyPainterSettingsPackageInvertFrames";

} // namespace

SettingsPainterEffectsPackage::SettingsPainterEffectsPackage() : ToolsId(IToolsId::NONE) {}

void SettingsPainterEffectsPackage::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainter::WriteKeys(serializer);
    WriteOwnKeys(serializer);
}

void SettingsPainterEffectsPackage::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainter::ReadKeys(serializer);
    // The restart flag and the processing area have no key: they keep the values they had before
    // reading.
    ReadOwnKeys(serializer);
}

// Kept apart from WriteKeys so that a derived class which gets the SettingsPainter keys through
// another base can add the package keys without writing the shared ones twice.
void SettingsPainterEffectsPackage::WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const
{
    serializer->WriteString(PACKAGE_NAME, m_packageName);
    serializer->WriteString(PRESET_NAME, m_presetName);
    serializer->WriteBool(RESTORE_ALPHA, m_restoreAlpha);
    serializer->WriteBool(INVERT_FRAMES, m_invertFrames);
}

void SettingsPainterEffectsPackage::ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer)
{
    m_packageName = serializer->ReadString(PACKAGE_NAME, m_packageName);
    m_presetName = serializer->ReadString(PRESET_NAME, m_presetName);
    m_restoreAlpha = serializer->ReadBool(RESTORE_ALPHA, m_restoreAlpha);
    m_invertFrames = serializer->ReadBool(INVERT_FRAMES, m_invertFrames);
}

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectsPackageOneInput,
                                         "typePaintEffectsPackage")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectsPackageTwoInput,
                                         "typePaintEffectsPackageTwoInput")

} // namespace Daxen
} // namespace Kelvor
