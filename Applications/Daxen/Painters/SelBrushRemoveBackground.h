// The object and background marker brushes of background removal: they paint like the
// selection brush, and each stroke ends in a segmentation of the picture from the marks.
#pragma once

#include "Applications/Daxen/Painters/CommonRemoveBackground.h"
#include "Applications/Daxen/Painters/SelBrush.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

class DaxenPainterSelBrushRemoveBackground : public DaxenPainterSelBrush,
                                             private DaxenPainterCommonRemoveBackground {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterSelBrushRemoveBackground(const IDaxenPainter::Initializer& init);

    // Hands the stroke to ApplyGrabCut, unless nothing changed (and not forced) or everything
    // painted lay over fully transparent picture pixels.
    void Save(bool force) override;
    bool IsSaveSlow() const override { return true; }
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
