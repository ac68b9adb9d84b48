// The blend-source effects package, which blends the effect result with the source picture at
// a chosen strength, and edge removal, which is one with the selection used when present.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class SettingsPainterEffectsPackageBlendSource : public virtual SettingsPainterEffectsPackage {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectsPackageBlendSource)
    // How the package uses the current selection.
    enum MaskMode : std::int32_t {
        MASK_MODE_UNUSED = 0,
        MASK_MODE_WHEN_PRESENT = 1,
        MASK_MODE_REQUIRED = 2,
    };

    SettingsPainterEffectsPackageBlendSource() : ToolsId(IToolsId::NONE) {}
    static SP<SettingsPainterEffectsPackageBlendSource> Create();

    std::int32_t GetMaskMode() const { return m_maskMode; }
    void SetMaskMode(std::int32_t maskMode) { m_maskMode = maskMode; }
    std::int32_t GetBlendValue() const { return m_blendValue; }
    void SetBlendValue(std::int32_t blendValue) { m_blendValue = blendValue; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    // A stored mask mode other than the three above is refused.
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    std::int32_t m_maskMode = MASK_MODE_UNUSED;
    std::int32_t m_blendValue = 0;
};

class SettingsPainterEdgeRemove : public virtual SettingsPainterEffectsPackageBlendSource {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEdgeRemove)
    SettingsPainterEdgeRemove();
    static SP<SettingsPainterEdgeRemove> Create();
};

} // namespace Daxen
} // namespace Kelvor
