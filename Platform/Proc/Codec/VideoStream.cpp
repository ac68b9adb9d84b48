/*
 * Wraps a single frame as a stream whose only changing state is a flag: a read sets it and later
 * reads give null, until a seek into the frame's time span clears it.
 */
#include "Platform/Proc/Codec/VideoStream.h"

#include <algorithm>
#include <stdexcept>

namespace Kelvor {
namespace Proc {

namespace {

class StreamOneFrameVideoImpl : public IVideoStream, public RefCountImpl {
public:
    explicit StreamOneFrameVideoImpl(const SP<IDataVideo>& frame) : m_frame(frame) {}

    bool Seek(std::int64_t position, SP<IDataVideo>* frame) override
    {
        const std::int64_t start = m_frame->GetStart();
        // A frame without duration still covers its own start.
        const std::int64_t end = start + std::max<std::int64_t>(m_frame->GetDuration(), 1);
        const bool inside = position >= start && position < end;
        // A seek outside the span also ends the stream, so the next read gives null even if the
        // frame was never read. With start 0 and duration 40000, position 39999 is inside and
        // 40000 is not.
        m_taken = !inside;
        if (frame)
            *frame = inside ? m_frame : nullptr;
        return inside;
    }

    SP<IDataVideo> GetNextFrame() override
    {
        if (m_taken)
            return nullptr;
        m_taken = true;
        return m_frame;
    }

private:
    SP<IDataVideo> m_frame;
    bool m_taken = false;
};

} // namespace

SP<IVideoStream> StreamOneFrameVideo::Create(const SP<IDataVideo>& frame)
{
    if (!frame)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("StreamOneFrameVideo: null frame")));
    return MakeSP<StreamOneFrameVideoImpl>(frame);
}

} // namespace Proc
} // namespace Kelvor
