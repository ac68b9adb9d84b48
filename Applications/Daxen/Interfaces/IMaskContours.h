// IMaskContours: the outlines of one selection, with the mask they were traced from, for the
// host's drawing, moving, hit-testing and cutting of the selected area.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Geometry.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT IMaskContours : public virtual IRefCountable {
protected:
    // Declared first: the destructors lead the slot order.
    ~IMaskContours() override = default;

public:
    KELVOR_SP_ALIASES(IMaskContours);
    using Contour = std::vector<Proc::Geometry::Point<int>>;
    using Contours = std::vector<Contour>;

    // Keeps mask (one byte per pixel) and the selection rectangle it covers, in pixels.
    virtual void SetMask(const SP<Proc::IDataVideo>& mask, const Proc::CropInfo& rect) = 0;
    // Moves the outlines, the mask and the rectangle by delta pixels.
    virtual void Shift(const Proc::Geometry::Point<int>& delta) = 0;
    // The outlines, smoothed by smooth (0: as traced), of the mask pixels equal to inside
    // against outside; the reference stays valid until the next call.
    virtual const Contours& GetMaskContours(int smooth, unsigned char inside,
                                            unsigned char outside) const = 0;
    // The kept mask, null until SetMask.
    virtual SP<Proc::IDataVideo> GetFrame() const = 0;
    // Whether any part of the selection lies on the picture.
    virtual bool GetIsVisible() const = 0;
    virtual bool GetIsInside(const Proc::Geometry::Point<int>& point) const = 0;
    // The part of a wanted shift that keeps the selection on the picture.
    virtual Proc::Geometry::Point<int>
    CheckShift(const Proc::Geometry::Point<int>& delta) const = 0;
    // The selected area of frame, as a new frame.
    virtual SP<Proc::IDataVideo> Cut(const SP<const Proc::IDataVideo>& frame) const = 0;
};

} // namespace Daxen
} // namespace Kelvor
