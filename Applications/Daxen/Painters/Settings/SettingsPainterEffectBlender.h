// The settings of the two effect-blender tools, which blend a set of effects into the picture
// with a brush or take it away with an eraser.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelBrushNonIndexed.h"

namespace Kelvor {
namespace Daxen {

// The layer that holds what the tools blend in: the editing state of those effects. Copies
// and clones hold a deep copy of it, as SettingsCore copies share nothing.
class SettingsPainterEffectBlenderBase : public virtual SettingsPainterSelBrushNonIndexed {
public:
    SettingsPainterEffectBlenderBase();
    SettingsPainterEffectBlenderBase(const SettingsPainterEffectBlenderBase&) = default;
    SettingsPainterEffectBlenderBase& operator=(const SettingsPainterEffectBlenderBase&) = default;

    const SettingsCore& GetCoreSettings() const { return m_coreSettings; }
    SettingsCore& CoreSettings() { return m_coreSettings; }
    void SetCoreSettings(const SettingsCore& settings) { m_coreSettings = settings; }

protected:
    // The keys of SettingsPainterSelBrushNonIndexed, then the core settings under
    // "keySettingsCore".
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    SettingsCore m_coreSettings;
};

class SettingsPainterEffectBlenderWithBrush : public virtual SettingsPainterEffectBlenderBase {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectBlenderWithBrush)
    SettingsPainterEffectBlenderWithBrush() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterEffectBlenderWithErase : public virtual SettingsPainterEffectBlenderBase {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectBlenderWithErase)
    SettingsPainterEffectBlenderWithErase() : ToolsId(IToolsId::NONE) {}
};

} // namespace Daxen
} // namespace Kelvor
