// SettingsPainterEffectBrush: the effect brush, which paints a package of effects.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsPainterEffectBrush : public virtual SettingsPainter {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectBrush)
    SettingsPainterEffectBrush() : ToolsId(IToolsId::NONE) {}

    const std::string& GetPackageName() const { return m_packageName; }
    void SetPackageName(const std::string& name) { m_packageName = name; }
    const std::string& GetPresetName() const { return m_presetName; }
    void SetPresetName(const std::string& name) { m_presetName = name; }
    // History index of the step the package is applied to; 0xFFFFFFFF is the current step.
    std::uint32_t GetPackageIndex() const { return m_packageIndex; }
    void SetPackageIndex(std::uint32_t index) { m_packageIndex = index; }
    // Read from a record when present but never written.
    bool GetApplyLocal() const { return m_applyLocal; }
    void SetApplyLocal(bool applyLocal) { m_applyLocal = applyLocal; }
    bool GetSingleEffect() const { return m_singleEffect; }
    void SetSingleEffect(bool singleEffect) { m_singleEffect = singleEffect; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    std::string m_packageName;
    std::string m_presetName;
    std::uint32_t m_packageIndex = 0xFFFFFFFFu;
    bool m_applyLocal = false;
    bool m_singleEffect = false;
};

} // namespace Daxen
} // namespace Kelvor
