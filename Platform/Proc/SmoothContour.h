// Proc::SmoothContour: evens out the jagged steps of a traced outline for display.
#pragma once

#include "Platform/Conf/FrameInfo.h"
#include "Platform/Proc/Geometry.h"

#include <vector>

namespace Kelvor {
namespace Proc {

// Each point becomes the rounded mean of the `smooth` points around it (itself included). A
// closed contour wraps around its ends; an open one narrows the window near them, so its end
// points stay. The result has as many points as the contour, each clamped into the frame
// [0, width - 1] x [0, height - 1] (an axis of no size is not clamped). A smooth of 1 or less,
// or a contour of fewer than three points, only clamps.
std::vector<Geometry::Point<int>> SmoothContour(const std::vector<Geometry::Point<int>>& contour,
                                                const Conf::FrameInfo& frameInfo, int smooth,
                                                bool closed);

} // namespace Proc
} // namespace Kelvor
