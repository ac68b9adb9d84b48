// Painters::DaxenPainterSelStub: a selection painter that cannot paint. It holds the selection
// that exists when it is built, so a package painter built on it applies through that selection.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Only a base of the stub package painter: the factory makes no stub painter of its own.
class DaxenPainterSelStub : public DaxenPainterBrush {
public:
    // The working mask starts from init's mask, else the history's current mask, else empty.
    explicit DaxenPainterSelStub(const IDaxenPainter::Initializer& init);

    void Start(int /*x*/, int /*y*/) override {}
    // Leaves the mask, its rectangles and the changed flag as they are.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    void PaintEffect(const EffectsSettings& /*effects*/, const FrameCallback& /*callback*/,
                     bool /*flag*/) override
    {
    }
    void Save(bool /*force*/) override {}
    bool IsSaveSlow() const override { return false; }
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
