// The colour brush.
#include "Applications/Daxen/Painters/ColorBrush.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

IDaxenPainter* DaxenPainterColorBrush::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterColorBrush(init);
}

// DaxenPainterImpl is a virtual base, so this most derived class has to initialise it itself; an
// initialiser for it in the DaxenPainterSelSmooth constructor is ignored here.
DaxenPainterColorBrush::DaxenPainterColorBrush(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelSmooth(init)
{
}

void DaxenPainterColorBrush::Save(bool force)
{
    if (!changed && !force)
        return;
    // Comes after the force test, so a forced save can end here too, with no step added.
    if (FixTransparency(true))
        return;
    const SP<Proc::IDataVideo> picture = undo->GetVideo(CURRENT_STEP);
    // The stroke is blended into the picture read from the current step just now, through the
    // overlay of the stroke.
    SP<Proc::IDataVideo> blended = GetVideoImpl(picture, overlay, true);
    // A mask without extent gives the picture itself back; the new step gets a frame of its own.
    if (blended == picture)
        blended = picture->Copy(Proc::IDataVideo::COPY_DEEP);
    SettingsCore step = IDaxen::PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), SettingsCore());
    step.effects.package.SetCurrentTool(drawer.GetCurrentToolID());
    const SP<Proc::IDataVideo> selection = undo->GetMask(CURRENT_STEP);
    // The selection is copied deeply, so the new step shares no mask pixels with the step before.
    // Its mask info is read only when there is a selection; otherwise a null mask goes with a
    // default MaskInfo.
    undo->Add(step, blended, selection ? selection->Copy(Proc::IDataVideo::COPY_DEEP) : nullptr,
              selection ? undo->CopyMaskInfo(CURRENT_STEP) : MaskInfo());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
