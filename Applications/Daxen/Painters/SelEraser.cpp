// The selection erasers.
#include "Applications/Daxen/Painters/SelEraser.h"

#include "Applications/Daxen/Painters/BrushSweep.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

IDaxenPainter* DaxenPainterSelEraser::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelEraser(init, Blender::IBlender::Initializer::Palette());
}

// The blender comes in as a parameter so that a derived eraser can choose its own; both erasers
// here pass the palette one.
DaxenPainterSelEraser::DaxenPainterSelEraser(const IDaxenPainter::Initializer& init,
                                             const Blender::IBlender::Initializer& blender)
    : DaxenPainterImpl(init),
      DaxenPainterBrush(init, init.blendersFactory->CreateBlender(blender), false),
      settings(init.settings)
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelEraser::PaintXY(int x, int y)
{
    return Sweep(x, y, SweepErase());
}

void DaxenPainterSelEraser::Save(bool force)
{
    // There is no FixTransparency check as in the selection brush, so erasing over fully
    // transparent picture pixels is still committed.
    if (!changed && !force)
        return;
    Proc::CropInfo rect = changedRect;
    // Has to run before PaintedMaskInfo, which describes the step with rect as this call leaves
    // it.
    const SP<Proc::IDataVideo> mask = MaskToCommit(rect);
    undo->AddMask(mask, PaintedMaskInfo(rect, settings));
}

IDaxenPainter* DaxenPainterSelEraserRemoveBackground::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelEraserRemoveBackground(init);
}

DaxenPainterSelEraserRemoveBackground::DaxenPainterSelEraserRemoveBackground(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelEraser(init, Blender::IBlender::Initializer::Palette())
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelEraserRemoveBackground::PaintXY(int x, int y)
{
    // With a stamp value of 89, a mark of 90 is cleared while one of 89 stays.
    return Sweep(x, y, SweepEraseAbove());
}

void DaxenPainterSelEraserRemoveBackground::Save(bool force)
{
    // A forced save goes on without any erasing and segments from the marks as they stand.
    if (!changed && !force)
        return;
    const SP<const SettingsPainterSelCommonRemoveBackground> common(
        dynamic_cast<const SettingsPainterSelCommonRemoveBackground*>(settings.get()));
    Proc::CropInfo rect = changedRect;
    const SP<Proc::IDataVideo> mask = MaskToCommit(rect);
    // Passing true sets this call apart from the marker brush's, which is otherwise built the same
    // way. Adding the mask to the history is not done here, unlike in the plain eraser's Save.
    ApplyGrabCut(common, drawer, undo, mask, PaintedMaskInfo(rect, settings), true);
    ++totalCount;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
