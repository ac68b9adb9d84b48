/*
 * Stores and restores two optional parts on top of the package keys: an initial package, and a
 * default effect made of a name and its settings. WriteKeys and ReadKeys run the base layer first
 * and then this layer's own keys; SettingsPainterOneInputEffectT calls the own-keys pair directly.
 * Each part is read into local objects and replaces the member only once it has been read, and a
 * part whose key is absent keeps its current value.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageWithBrush.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string INITIAL_SETTINGS = "keyPainterPackageBrushInitialSettings";
const std::string DEFAULT_NAME = "keyPainterPackageBrushDefaultName";
const std::string DEFAULT_SETTING = "keyPainterPackageBrushDefaultSetting";

} // namespace

// ToolsId is a virtual base, so the most derived class initializes it and this entry is ignored
// when a tool class is built on this one.
SettingsPainterEffectsPackageWithBrush::SettingsPainterEffectsPackageWithBrush()
    : ToolsId(IToolsId::NONE)
{
}

void SettingsPainterEffectsPackageWithBrush::SetDefaultEffect(const std::string& name,
                                                              const SP<IEffectSettings>& settings)
{
    // Nothing is checked here: a name such as "Blur" with null settings is held and returned as
    // given, and only WriteOwnKeys drops the half pair.
    m_defaultEffectName = name;
    m_defaultEffectSettings = settings;
}

void SettingsPainterEffectsPackageWithBrush::WriteKeys(
    const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterEffectsPackage::WriteKeys(serializer);
    WriteOwnKeys(serializer);
}

void SettingsPainterEffectsPackageWithBrush::ReadKeys(
    const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterEffectsPackage::ReadKeys(serializer);
    ReadOwnKeys(serializer);
}

void SettingsPainterEffectsPackageWithBrush::WriteOwnKeys(
    const SP<Quessa::ISerializer>& serializer) const
{
    // A null package leaves no trace in the record, so reading that record into an object that has
    // a package keeps the package.
    if (m_initialSettings)
        serializer->WriteObject(INITIAL_SETTINGS, *m_initialSettings);
    // A reader that finds the name needs the settings too, so the pair is written whole or
    // not at all.
    if (m_defaultEffectName.empty() || !m_defaultEffectSettings)
        return;
    serializer->WriteString(DEFAULT_NAME, m_defaultEffectName);
    serializer->WriteObject(DEFAULT_SETTING, *m_defaultEffectSettings);
}

void SettingsPainterEffectsPackageWithBrush::ReadOwnKeys(
    const SP<const Quessa::ISerializer>& serializer)
{
    if (serializer->HasKey(INITIAL_SETTINGS)) {
        // Other objects (clones, the painters) may share the current package, so the record
        // is read into a new one.
        const SettingsEffectMaskBlender start =
            m_initialSettings ? m_initialSettings->GetTypedSettings() : SettingsEffectMaskBlender();
        const SP<EffectsPackageWithBrushSettings> initial =
            MakeSP<EffectsPackageWithBrushSettings>(start);
        serializer->ReadObject(INITIAL_SETTINGS, *initial);
        m_initialSettings = initial;
    }
    // The name key alone decides whether a default effect is read; settings stored without a name
    // are ignored.
    if (!serializer->HasKey(DEFAULT_NAME))
        return;
    const std::string name = serializer->ReadString(DEFAULT_NAME, m_defaultEffectName);
    const SP<const Quessa::ISerializer> settingsNode = serializer->GetChild(DEFAULT_SETTING);
    if (!settingsNode)
        DAXEN_THROW(
            DaxenException("'" + DEFAULT_NAME + "' is stored without '" + DEFAULT_SETTING + "'"));
    // The child node's class name picks the concrete settings type, so the object has to be
    // created before it can read its own keys.
    const SP<IEffectSettings> settings =
        IEffectSettings::CreateEffectSettings(settingsNode->GetClassName());
    settings->Deserialize(settingsNode);
    // Both halves change only after Deserialize has returned, so an exception above leaves the old
    // name with its old settings.
    m_defaultEffectName = name;
    m_defaultEffectSettings = settings;
}

} // namespace Daxen
} // namespace Kelvor
