// IDaxenPainter: the painter of one stroke in progress, created by the engine for the tool of
// the painter settings and owned by it until the stroke ends.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

// The stroke operations come with the painters; the engine owns and destroys one here, and
// shows its picture while the stroke lasts.
class IDaxenPainter {
public:
    virtual ~IDaxenPainter() = default;

    // The picture with the stroke so far (and the selection drawn when withMask); null: the
    // engine shows the history's picture.
    virtual SP<Proc::IDataVideo> GetVideo(bool withMask) = 0;
};

} // namespace Daxen
} // namespace Kelvor
