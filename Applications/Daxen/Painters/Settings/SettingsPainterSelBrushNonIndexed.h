// SettingsPainterSelBrushNonIndexed: the brush-opacity layer of the tools that paint by
// opacity rather than by palette index.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class SettingsPainterSelBrushNonIndexed : public virtual SettingsPainter {
public:
    SettingsPainterSelBrushNonIndexed();
    SettingsPainterSelBrushNonIndexed(const SettingsPainterSelBrushNonIndexed&) = default;
    SettingsPainterSelBrushNonIndexed&
    operator=(const SettingsPainterSelBrushNonIndexed&) = default;

    // Percent; not clamped, so a negative stored opacity reads back unchanged.
    std::int32_t GetOpacity() const { return m_opacity; }
    void SetOpacity(std::int32_t opacity) { m_opacity = opacity; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;
    // This layer's keys alone, for classes that join several layers in one order.
    void WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const;
    void ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer);

private:
    std::int32_t m_opacity = 100;
};

} // namespace Daxen
} // namespace Kelvor
