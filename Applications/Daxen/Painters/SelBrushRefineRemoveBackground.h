// The refine brush of background removal: strokes over the object's edge, drawn over the base
// mask it starts from; the end of the stroke hands the stroked band to the matting effect on the
// engine's painter worker, which commits the refined mask.
#pragma once

#include "Applications/Daxen/Painters/SelBrush.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {

class IPainterJobs;

namespace Painters {

// Threads: every call runs on the host's thread. The matting and its commit run on the engine's
// painter worker (IPainterJobs), one stroke after the other, with references of their own: the
// worker depends neither on the painter nor on the engine object.
class DaxenPainterSelBrushRefineRemoveBackground : public DaxenPainterSelBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterSelBrushRefineRemoveBackground(const IDaxenPainter::Initializer& init);

    // Prepares the base mask (RefineBase.h); x and y are not used.
    void Start(int x, int y) override;
    // A forced save without strokes commits the base at once; a stroke is matted and committed
    // by the painter worker, together with the hiding of the lassos active now.
    void Save(bool force) override;
    bool IsSaveSlow() const override { return true; }
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;
    // The picture with the base drawn by the refine blender, then the strokes by the brush's.
    IDaxenDrawer::PaintPatch GetPatch(const Proc::CropInfo& rect, bool drawColour) const override;

    // Where the worker's frame event says it comes from.
    static const char* const SOURCE_FILE;

private:
    SP<Blender::IBlender> refineBlender;
    SP<Proc::IDataVideo> base;
    SP<Core::IProgressController> progressController;
    // Borrowed: the engine's, which outlives the painter. Null without an engine.
    IPainterJobs* jobs;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
