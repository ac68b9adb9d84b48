// BoxGaussBlur: a Gaussian blur of 8-bit planes whose cost per pixel does not grow with the
// deviation, for the blur effect's large deviations.
#pragma once

#include <opencv2/core.hpp>

#include <functional>

namespace Kelvor {
namespace Proc {
namespace Effects {

// Above this deviation the blur effect leaves cv::GaussianBlur for BoxGaussBlur: from about here
// on the kernel (6 x deviation + 1 taps each axis) costs more than the box passes.
constexpr double BOX_GAUSS_MIN_DEVIATION = 24.0;

// Blurs plane (CV_8UC(n), any n and step) in place with the deviations devX and devY (both
// above 0) and replicated borders, as cv::GaussianBlur would. Each axis whose deviation is
// above BOX_GAUSS_MIN_DEVIATION is smoothed by three successive box filters whose widths add up
// to the Gaussian's variance, each a running sum; an axis at or below it by its Gaussian kernel
// (the size cv::GaussianBlur takes), whose cost is then bounded too. Between the passes the
// values are kept as floats, rounded back to bytes once at the end. The result stays within
// three levels of cv::GaussianBlur's along a straight edge, five at a corner. Each pass also
// keeps its result for the later passes' reach beyond the frame, so that the borders repeat
// as for the kernel: the cost per line is that of its length plus about four deviations.
// Deviations above 8192 are taken as 8192.
//
// Threads: works on stripes of rows and of columns on threads of its own, all joined before it
// returns. stopRequested is called on the calling thread only, between rows and between the
// axes; once it says true the blur ends, leaves plane as it was and returns false.
bool BoxGaussBlur(cv::Mat& plane, double devX, double devY,
                  const std::function<bool()>& stopRequested);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
