// Painters::DaxenPainterBrush: the base of every painter that paints into a selection mask: the
// stroke's working mask with its rectangles, the last point, the paint patch, and the mask
// operations the tools share (invert, clear, the content test, the transparency fix).
#pragma once

#include "Applications/Daxen/Painters/Impl.h"
#include "Platform/Proc/CropInfo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

class DaxenPainterBrush : public virtual DaxenPainterImpl {
public:
    // The working mask is a deep copy of init's starting mask when one is given (and the
    // stroke's changed rectangle starts over where it differs from the selection), else a deep
    // copy of the history's mask unless fresh, else an empty mask. A starting mask that is not
    // one byte a pixel of the picture's size raises DaxenException (DAXEN_ERROR_MASK_SIZE).
    DaxenPainterBrush(const IDaxenPainter::Initializer& init, const SP<Blender::IBlender>& blender,
                      bool fresh);
    ~DaxenPainterBrush() override = default;

    // Replaces each mask value m by peak - m, where the peak is the largest value inside
    // alphaRect (255 for an empty one); pixels over fully transparent picture pixels keep their
    // value.
    void Invert() override;
    void Clear() override;
    // The picture with the mask drawn over alphaRect; the picture itself while the mask holds
    // nothing.
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;
    // The picture and mask within rect, blended; empty for an empty horizontal extent.
    virtual IDaxenDrawer::PaintPatch GetPatch(const Proc::CropInfo& rect, bool drawColour) const;

protected:
    // One brush sweep to (x, y) with a pixel operation (BrushSweep.h, where it is defined).
    template <class Operation>
    IDaxenDrawer::PaintPatch Sweep(int x, int y, Operation operation);
    // The mask part of Sweep alone: the rectangle of the pixels it changed (EmptyRect() for
    // none), leaving the dirty flag, changedRect and the patch to the caller.
    template <class Operation>
    Proc::CropInfo SweepMask(int x, int y, Operation operation);

    // The rectangle that starts empty and grows: (width, 0, height, 0) of the working mask.
    Proc::CropInfo EmptyRect() const;
    // Makes fullRect the working mask's own rectangle again, for a painter that replaced the
    // mask: painting is clipped by fullRect alone.
    void FitClipToMask();
    SP<Proc::IDataVideo> GetVideoImpl(const SP<Proc::IDataVideo>& picture,
                                      const SP<Proc::IDataVideo>& overlayFrame,
                                      bool drawColour) const;
    Proc::CropInfo CreateAlphaInfo(bool fresh, bool maskGiven) const;
    // Whether some pixel inside alphaRect is not 0.
    bool AlphaExists() const;
    // Clears painted pixels over fully transparent picture pixels. True when nothing painted
    // is left to commit: everything painted lay over transparent pixels (and, unless
    // requirePainted, also when nothing is painted at all). Always false for a picture without
    // alpha.
    bool FixTransparency(bool requirePainted);
    // The picture's alpha plane, or null when its pixel format has none.
    SP<Proc::IDataVideo> PictureAlpha(const SP<Proc::IDataVideo>& picture) const;

    // The mask a commit of the stroke stores, under the history gate: the working mask itself
    // while the history's mask is still the one the stroke began from; else that mask as it is
    // now with the stroke's own change put onto it, rect becoming the box of every pixel the
    // commit changes, so that a commit made meanwhile stays and undo takes back the stroke.
    SP<Proc::IDataVideo> MaskToCommit(Proc::CropInfo& rect) const;

    // The history's mask when the stroke began (null: none), shared: the history never writes
    // into a mask it stores. Declared before alpha, which is made from it.
    SP<Proc::IDataVideo> selectionAtStart;
    // What the stroke's own change is measured against: selectionAtStart unless a painter swaps in
    // a mask of its own before it paints, and sets this to a copy of that.
    SP<Proc::IDataVideo> strokeBase;
    // One byte per pixel, the picture's size; 0 is not painted.
    SP<Proc::IDataVideo> alpha;
    // Covers the non-zero pixels the painter knows of.
    Proc::CropInfo alphaRect;
    // Covers every pixel the stroke changed.
    Proc::CropInfo changedRect;
    // (0, width, 0, height): the clip of all painting.
    Proc::CropInfo fullRect;
    // The engine's brush member: the stamp is read at every step.
    SP<IDaxenBrush>& brush;
    SP<Blender::IBlender> blender;
    // Mixed into the picture through the mask by painters that need it, at overlayX, overlayY.
    SP<Proc::IDataVideo> overlay;
    bool changed = false;
    int lastX = IDaxenDrawer::MAX_POS;
    int lastY = IDaxenDrawer::MAX_POS;
    int overlayX = 0;
    int overlayY = 0;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
