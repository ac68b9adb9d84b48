// The settings of the effects-package tools, which apply a named set of effects inside a
// painted region: the common package layer and the one- and two-input tools.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"
#include "Platform/Proc/CropInfo.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsPainterEffectsPackage : public virtual SettingsPainter {
public:
    SettingsPainterEffectsPackage();
    SettingsPainterEffectsPackage(const SettingsPainterEffectsPackage&) = default;
    SettingsPainterEffectsPackage& operator=(const SettingsPainterEffectsPackage&) = default;

    const std::string& GetPackageName() const { return m_packageName; }
    void SetPackageName(const std::string& name) { m_packageName = name; }
    const std::string& GetPresetName() const { return m_presetName; }
    void SetPresetName(const std::string& name) { m_presetName = name; }
    bool GetRestoreAlpha() const { return m_restoreAlpha; }
    void SetRestoreAlpha(bool restoreAlpha) { m_restoreAlpha = restoreAlpha; }
    bool GetInvertFrames() const { return m_invertFrames; }
    void SetInvertFrames(bool invertFrames) { m_invertFrames = invertFrames; }
    // Not stored. Set: the painter starts a new package instead of continuing the current
    // step's package of the same name.
    bool GetRestart() const { return m_restart; }
    void SetRestart(bool restart) { m_restart = restart; }
    // Not stored. All zero means the whole frame.
    const Proc::CropInfo& GetProcessingArea() const { return m_processingArea; }
    void SetProcessingArea(const Proc::CropInfo& area) { m_processingArea = area; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;
    void WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const;
    void ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer);

private:
    std::string m_packageName;
    std::string m_presetName;
    bool m_restoreAlpha = false;
    bool m_invertFrames = false;
    bool m_restart = false;
    Proc::CropInfo m_processingArea;
};

class SettingsPainterEffectsPackageOneInput : public virtual SettingsPainterEffectsPackage {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectsPackageOneInput)
    SettingsPainterEffectsPackageOneInput() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterEffectsPackageTwoInput : public virtual SettingsPainterEffectsPackage {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectsPackageTwoInput)
    SettingsPainterEffectsPackageTwoInput() : ToolsId(IToolsId::NONE) {}
};

} // namespace Daxen
} // namespace Kelvor
