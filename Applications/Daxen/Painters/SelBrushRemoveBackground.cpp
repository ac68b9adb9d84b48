// The marker brushes of background removal.
#include "Applications/Daxen/Painters/SelBrushRemoveBackground.h"

#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

IDaxenPainter* DaxenPainterSelBrushRemoveBackground::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelBrushRemoveBackground(init);
}

// DaxenPainterImpl is a virtual base, so the most derived class initialises it, and the
// initialiser in DaxenPainterSelBrush is skipped here.
DaxenPainterSelBrushRemoveBackground::DaxenPainterSelBrushRemoveBackground(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelBrush(init, false)
{
}

void DaxenPainterSelBrushRemoveBackground::Save(bool force)
{
    if (!changed && !force)
        return;
    if (FixTransparency(true))
        return;
    const SP<const SettingsPainterSelCommonRemoveBackground> common(
        dynamic_cast<const SettingsPainterSelCommonRemoveBackground*>(settings.get()));
    Proc::CropInfo rect = changedRect;
    const SP<Proc::IDataVideo> mask = MaskToCommit(rect);
    // The mask is not added to the history in this method: ApplyGrabCut gets it together with undo
    // and the mask info. The last argument is false for a marker stroke and true for the eraser.
    ApplyGrabCut(common, drawer, undo, mask, PaintedMaskInfo(rect, settings), false);
    // Not reached by the early returns above, nor when ApplyGrabCut throws.
    ++totalCount;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
