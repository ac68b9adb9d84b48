// FillEnclosedHoles: closes the small holes of a selection mask, the areas of other values that
// a mask value encloses completely, and nothing outside them.
#pragma once

#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// A hole is a 4-connected area of pixels other than value that does not touch the plane's edge,
// so value surrounds it on every side, and whose bounding box is at most maxSize wide and at
// most maxSize high. The zero pixels of every hole become value; pixels of other values and
// every area that reaches the edge or is larger are left as they are. Returns the rectangle of
// the pixels it set (empty when none).
Proc::CropInfo FillEnclosedHoles(Proc::PlaneView mask, std::uint8_t value, std::uint32_t maxSize);

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
