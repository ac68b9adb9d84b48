// IShapeRenderer: the host's drawing of one shape item into a picture, with which
// IDaxenDrawerCopyPaste::ApplyShape burns the active items into the current step.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

// Implemented by the host and borrowed by the engine for one ApplyShape call, on the host's
// thread, while the engine holds the history.
class DAXEN_EXPORT IShapeRenderer {
public:
    // What one item's drawing gives back: a null frame when the renderer does not draw the
    // item; otherwise the picture with the item drawn, and the rectangle it reports for it in
    // that picture's pixels.
    struct Rendered {
        SP<Proc::IDataVideo> frame;
        ROI area;
    };

    // Draws item into picture; the engine does not change picture afterwards.
    virtual Rendered Render(const SP<Proc::IDataVideo>& picture, const ShapeInfo& item) const = 0;

protected:
    virtual ~IShapeRenderer() = default;
};

} // namespace Daxen
} // namespace Kelvor
