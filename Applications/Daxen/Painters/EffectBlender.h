// Painters::DaxenPainterEffectBlenderWithBrush and DaxenPainterEffectBlenderWithErase: the two
// effect-blender tools: the brush adds to the mask through which the alloy shows, the eraser
// takes away from it.
#pragma once

#include "Applications/Daxen/Painters/EffectBlenderBase.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

class DaxenPainterEffectBlenderWithBrush : public DaxenPainterEffectBlenderBase {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterEffectBlenderWithBrush(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectBlenderWithBrush() override { EndWorker(); }

    // Raises mask values to the stamp's.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
};

class DaxenPainterEffectBlenderWithErase : public DaxenPainterEffectBlenderBase {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterEffectBlenderWithErase(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectBlenderWithErase() override { EndWorker(); }

    // Lowers mask values to the stamp's complement; the mask bounds keep covering what was
    // painted.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
