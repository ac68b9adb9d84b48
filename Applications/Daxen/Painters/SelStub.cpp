/*
 * Passes on the selection that the brush base took up at construction: the constructor merely
 * initialises the bases, and each paint step answers with an empty patch.
 */
#include "Applications/Daxen/Painters/SelStub.h"

#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

DaxenPainterSelStub::DaxenPainterSelStub(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterBrush(init, init.CreateBlender(), false)
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelStub::PaintXY(int /*x*/, int /*y*/)
{
    return IDaxenDrawer::PaintPatch();
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
