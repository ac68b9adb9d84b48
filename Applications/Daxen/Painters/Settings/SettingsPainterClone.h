// SettingsPainterClone: the clone stamp, which paints the picture shifted by an offset.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainterSelBrushNonIndexed.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class SettingsPainterClone : public virtual SettingsPainterSelBrushNonIndexed {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterClone)
    SettingsPainterClone() : ToolsId(IToolsId::NONE) {}

    // Pixels from the painted point to the point it copies.
    std::int32_t GetOffsetX() const { return m_offsetX; }
    void SetOffsetX(std::int32_t offsetX) { m_offsetX = offsetX; }
    std::int32_t GetOffsetY() const { return m_offsetY; }
    void SetOffsetY(std::int32_t offsetY) { m_offsetY = offsetY; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    std::int32_t m_offsetX = 0;
    std::int32_t m_offsetY = 0;
};

} // namespace Daxen
} // namespace Kelvor
