// Painters::DaxenPainterSelLasso: the freehand and polygonal lasso, which collect the outline's
// points during the stroke and fill the closed outline into the selection as one mask step.
#pragma once

#include "Applications/Daxen/Painters/Impl.h"
#include "Platform/Proc/Geometry.h"

#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Nothing is shown during the stroke: the host draws the outline itself.
class DaxenPainterSelLasso : public virtual DaxenPainterImpl {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterSelLasso(const IDaxenPainter::Initializer& init);

    // Appends the point; returns an empty patch.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // A closed outline (at least four points, the last equal to the first) raises the pixels
    // inside it and on it to the brush's index, where the picture is not fully transparent, in a
    // copy of the current mask, and commits that copy with the rectangle of the changed pixels.
    // An open outline, or one that changes nothing, commits nothing. Invert does not matter here.
    void Save(bool force) override;
    // Always null: the engine shows the history's picture.
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;

private:
    SP<const ISettingsPainter> settings;
    // Its index is the value the outline is filled with.
    SP<IDaxenBrush> brush;
    // In arrival order, each (x + 1, y + 1): the outline tracer's one-pixel border.
    std::vector<Proc::Geometry::Point<int>> points;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
