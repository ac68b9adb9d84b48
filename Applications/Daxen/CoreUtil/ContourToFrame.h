// ContourToFrame: fills one closed polygon into a selection mask with a palette value, with its
// own rasteriser and a flood fill of the outside, optionally only where a second mask selects.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Geometry.h"

#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Contour points are one-based: the point (x, y) marks the target pixel (x - 1, y - 1). Every
// pixel inside the polygon or on its edge, where source (if given) is not 0 and the target is
// below value, is raised to value; pixels at or above value are left alone. Returns the
// rectangle of the changed pixels, empty when nothing changed (also for an empty contour, or
// one outside the frame); a contour around the whole frame fills all of it. target and source
// must be one-byte masks of one size, else DaxenException.
Proc::CropInfo ContourToFrame(const SP<Proc::IDataVideo>& target,
                              const std::vector<Proc::Geometry::Point<int>>& contour,
                              unsigned char value, const SP<Proc::IDataVideo>& source);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
