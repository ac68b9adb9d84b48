// Proc::DataVideoFF: frames that own their pixel memory, one aligned allocation per plane.
#pragma once

#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Proc {

class DataVideoFF {
public:
    // A zero-filled frame. An unknown format, a width or height that is not positive, or a
    // byte size beyond 64 bits raises DataVideoException.
    static SP<IDataVideo> Create(PixFmt format, const Conf::FrameInfo& frameInfo);
};

} // namespace Proc
} // namespace Kelvor
