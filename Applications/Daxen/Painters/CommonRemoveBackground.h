// Painters::DaxenPainterCommonRemoveBackground: what the background-removal painters share at the
// end of a stroke: deciding whether the stroke changes the segmentation, and either committing
// the stroke's mask as it is or asking the engine to segment the picture from the marks.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

class IDaxenUndo;
class SettingsPainterSelCommonRemoveBackground;

namespace Painters {

class DaxenPainterCommonRemoveBackground {
public:
    // Commits mask with maskInfo through undo, or, when the stroke changes what the
    // segmentation would find (always in eraser mode), asks the engine to segment the current
    // picture from the object (90) and background (91) marks of mask; the engine's application
    // commits the found mask (89). Pictures above 1024 x 1024 pixels are segmented on the
    // engine's worker, so the call returns before the result is in the history. A request the
    // engine refuses because another application runs is committed as a plain mask step, so
    // the stroke is never lost. settings may be null (the smooth boundary is then 0). drawer is
    // the engine, borrowed for the call. Exceptions of the undo store reach the caller.
    static void ApplyGrabCut(const SP<const SettingsPainterSelCommonRemoveBackground>& settings,
                             IDaxenDrawer& drawer, SP<IDaxenUndo>& undo,
                             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo,
                             bool eraser);
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
