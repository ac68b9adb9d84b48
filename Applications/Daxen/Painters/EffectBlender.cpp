// The effect-blender brush and eraser.
#include "Applications/Daxen/Painters/EffectBlender.h"

#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

// The two effect-blender tools take their frames, worker and commit from the base and differ in
// the pixel operation PaintXY hands to PaintStroke, which sweeps it over the mask under dataMutex.
IDaxenPainter* DaxenPainterEffectBlenderWithBrush::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectBlenderWithBrush(init);
}

DaxenPainterEffectBlenderWithBrush::DaxenPainterEffectBlenderWithBrush(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectBlenderBase(init)
{
}

IDaxenDrawer::PaintPatch DaxenPainterEffectBlenderWithBrush::PaintXY(int x, int y)
{
    return PaintStroke(x, y, SweepMax());
}

IDaxenPainter* DaxenPainterEffectBlenderWithErase::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectBlenderWithErase(init);
}

DaxenPainterEffectBlenderWithErase::DaxenPainterEffectBlenderWithErase(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectBlenderBase(init)
{
}

IDaxenDrawer::PaintPatch DaxenPainterEffectBlenderWithErase::PaintXY(int x, int y)
{
    // A stamp value of 200 has the complement 55, so a mask value of 255 drops to 55 while one of
    // 30 stays.
    return PaintStroke(x, y, SweepLowerToComplement());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
