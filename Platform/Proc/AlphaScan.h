// Whether a packed four-byte frame holds a fully transparent pixel, found by scanning stripes
// of rows on several threads: the check runs over every pixel of a picture before it is saved.
#pragma once

#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Proc {

// alphaMask selects the alpha byte of a pixel read as a little-endian 32-bit word. Only the
// pixel bytes of each row are read, never the gap after a row.
bool HasZeroAlphaPixel(const ConstPlaneView& plane, std::uint32_t alphaMask);

} // namespace Proc
} // namespace Kelvor
