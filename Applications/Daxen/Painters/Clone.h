// Painters::DaxenPainterClone: the clone stamp: the brush paints a mask through which the
// picture shows shifted by the settings' offset, and saving bakes that into a new step.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// The offset is destination minus source: the mask pixel (x, y) shows the picture's pixel
// (x - offsetX, y - offsetY). The engine's brush is left at the stroke's opacity.
class DaxenPainterClone : public DaxenPainterBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    // init.settings must be SettingsPainterClone (std::bad_cast otherwise).
    explicit DaxenPainterClone(const IDaxenPainter::Initializer& init);

    // The brush sweep, raising mask values; the patch shows the shifted picture through it.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // One step (tool OBJECT_ERASE, no selection) of the current picture with the stroke
    // cloned in, made afresh from the picture current now; nothing unless painted or forced.
    void Save(bool force) override;

private:
    SP<const SettingsPainterClone> settings;
    std::uint8_t opacity;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
