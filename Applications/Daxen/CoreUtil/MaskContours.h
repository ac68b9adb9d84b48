// MaskContours: the outlines of one selection as the contour finder traced them, with the mask
// they stand for once the engine sets it, for the host's drawing, moving, hit-testing and
// cutting of the selected area.
#pragma once

#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"
#include "Applications/Daxen/Interfaces/MaskedVideoSettings.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

namespace CoreUtil {

class MaskContours : public virtual IMaskContours, public RefCountImpl {
public:
    // Traces the outlines of the pixels of mask whose value is listed; mask itself is not kept
    // (no mask and an all-zero rectangle until SetMask). A null mask gives no outlines.
    static SP<IMaskContours> Create(IDaxenDrawer& drawer, const SP<const Proc::IDataVideo>& mask,
                                    const std::vector<unsigned char>& values);
    // No outlines, no mask; the caller sets the mask next. rect is not used.
    static SP<IMaskContours> Create(IDaxenDrawer& drawer, const Proc::CropInfo& rect);

    // Forgets the visibility; the outlines stay as they are.
    void SetMask(const SP<Proc::IDataVideo>& mask, const Proc::CropInfo& rect) override;
    // Moves the outlines and, with a mask, the mask's content and the rectangle; pixels shifted
    // in are 0. The mask given to SetMask is not changed: the moved mask is a new frame. Keep
    // delta inside the picture with CheckShift first.
    void Shift(const Proc::Geometry::Point<int>& delta) override;
    // smooth 0: the traced outlines. Otherwise the outlines smoothed over the current picture's
    // size; after a fresh smoothing, a new pair inside != outside redraws them into a mask,
    // takes the current mask's inside pixels in and its outside pixels out, and traces that.
    const Contours& GetMaskContours(int smooth, unsigned char inside,
                                    unsigned char outside) const override;
    // The rendered picture inside the selection; null without a mask.
    SP<Proc::IDataVideo> GetFrame() const override;
    // Whether a selected pixel of the rectangle shows on the rendered picture: always for a
    // picture without alpha, else where its alpha is above 5. Known answers are kept until
    // SetMask or Shift.
    bool GetIsVisible() const override;
    bool GetIsInside(const Proc::Geometry::Point<int>& point) const override;
    // delta clamped so that the rectangle stays on the current picture.
    Proc::Geometry::Point<int> CheckShift(const Proc::Geometry::Point<int>& delta) const override;
    // An independent copy of frame with alpha (format 28 when frame has none, opaque), whose
    // selected pixels are fully transparent. frame must have the mask's size, else
    // DaxenException; without a mask nothing is cleared.
    SP<Proc::IDataVideo> Cut(const SP<const Proc::IDataVideo>& frame) const override;

protected:
    ~MaskContours() override;

private:
    KELVOR_MAKE_SP_FRIEND;
    explicit MaskContours(IDaxenDrawer& drawer);

    enum Visibility : int { UNKNOWN = 0, VISIBLE = 1, HIDDEN = 2 };

    // A view of the mask narrowed to the rectangle, or of all of it when the rectangle is empty.
    SP<Proc::IDataVideo> MaskInRect() const;
    void Retrace(unsigned char inside, unsigned char outside) const;

    // Not owned: outline objects live no longer than the engine.
    IDaxenDrawer& m_drawer;
    // Each with at least three points.
    Contours m_contours;
    SP<Proc::IDataVideo> m_mask;
    Proc::CropInfo m_rect;
    // Caches of the const queries.
    mutable int m_visibility = UNKNOWN;
    mutable int m_smooth = 0;
    mutable Contours m_smoothedContours;
    mutable unsigned int m_retraceInside = 0;
    mutable unsigned int m_retraceOutside = 0;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
