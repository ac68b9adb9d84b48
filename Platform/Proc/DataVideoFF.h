// Proc::DataVideoFF: frames that own their pixel memory, one aligned allocation per plane.
#pragma once

#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Proc {

class DataVideoFF {
public:
    // A zero-filled frame. An unknown format, a width or height that is not positive, or a
    // byte size beyond 64 bits raises DataVideoException.
    static SP<IDataVideo> Create(PixFmt format, const Conf::FrameInfo& frameInfo);
    // The deep copies made so far of frames of format, program-wide, so that a benchmark can
    // count the full-frame copies of a path. 0 for a format outside 0..63.
    static std::uint64_t DeepCopyCount(PixFmt format);
    // The bytes of frame planes held in pages of their own right now, program-wide: they do
    // not show in the heap allocator's figures, so that a benchmark can add them.
    static std::uint64_t MappedBytes();
};

} // namespace Proc
} // namespace Kelvor
