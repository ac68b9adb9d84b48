// The selection erasers: the plain one clears every mark under the brush and commits the mask;
// the background-removal one clears only marks above the brush's index and segments the
// picture again from what is left.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"
#include "Applications/Daxen/Painters/CommonRemoveBackground.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

class DaxenPainterSelEraser : public DaxenPainterBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    DaxenPainterSelEraser(const IDaxenPainter::Initializer& init,
                          const Blender::IBlender::Initializer& blender);

    // The brush sweep, clearing every mark under the stamp.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Commits the mask with the stroke's changed rectangle, even an empty one, unless nothing
    // changed and the commit is not forced.
    void Save(bool force) override;

protected:
    SP<const ISettingsPainter> settings;
};

class DaxenPainterSelEraserRemoveBackground : public DaxenPainterSelEraser,
                                              private DaxenPainterCommonRemoveBackground {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterSelEraserRemoveBackground(const IDaxenPainter::Initializer& init);

    // The brush sweep, clearing only marks above the stamp's value, so the eraser of one mark
    // leaves marks of its own and lower indices.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Segments again from the marks left, unless nothing changed and the save is not forced.
    void Save(bool force) override;
    bool IsSaveSlow() const override { return true; }
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
