// Proc::IVideoStream: a source of frames read one after another, and StreamOneFrameVideo, the
// stream of a single picture that still images are encoded from.
#pragma once

#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Proc {

class IVideoStream : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IVideoStream);

    // Moves to the frame shown at position (microseconds); the next GetNextFrame starts there.
    // When frame is given it receives that frame, which GetNextFrame still yields, or null past
    // the end. False when the stream cannot move there.
    virtual bool Seek(std::int64_t position, SP<IDataVideo>* frame = nullptr) = 0;
    // The next frame, or null at the end of the stream.
    virtual SP<IDataVideo> GetNextFrame() = 0;
};

class StreamOneFrameVideo {
public:
    // A stream that yields frame once, and again after each Seek to a position inside the
    // frame's time span. The stream shares the frame; readers must not change its pixels.
    // A null frame raises std::invalid_argument.
    static SP<IVideoStream> Create(const SP<IDataVideo>& frame);
};

} // namespace Proc
} // namespace Kelvor
