// The pixel density recorded in a JPEG file's JFIF header.
#pragma once

#include "Platform/Core/Path.h"

#include <utility>

namespace Kelvor {
namespace Proc {
namespace OpenCV {

// Horizontal and vertical density of a JPEG file; each member is 0 where the file records none
// (no JFIF header, unit 0, or a file that is not a readable JPEG).
std::pair<int, int> GetJpegDensity(const ioPath& path);

} // namespace OpenCV
} // namespace Proc
} // namespace Kelvor
