// BoxGaussBlur: a Gaussian blur of 8-bit planes whose cost per pixel does not grow with the
// deviation, for the blur effect's large deviations: a kernel over box means, interpolated back.
#pragma once

#include <opencv2/core.hpp>

#include <functional>

namespace Kelvor {
namespace Proc {
namespace Effects {

// Above this deviation the blur effect leaves cv::GaussianBlur for BoxGaussBlur: from about here
// on the kernel (6 x deviation + 1 taps each axis) costs more than the reduced blur.
constexpr double BOX_GAUSS_MIN_DEVIATION = 24.0;

// Blurs plane (CV_8UC(n), any n and step) in place with the deviations devX and devY (both
// above 0) and replicated borders, as cv::GaussianBlur would. Each axis whose deviation is
// above BOX_GAUSS_MIN_DEVIATION is reduced to cells of about deviation / 8 pixels (box means),
// an axis at or below it is kept whole; the cells are blurred by Gaussian kernels whose
// deviations, together with the variance the averaging and the interpolation add, give the
// deviations asked for, and are interpolated linearly back onto the plane. The cells extend
// one beyond each border, averaging the replicated pixels, so the borders repeat as for the
// kernel. Values stay floats up to the end and are rounded once; the result is within one
// level of a float Gaussian with the kernel cv::GaussianBlur takes, exact on flat planes. The
// cost is that of reading and writing the plane, plus a kernel over at most half as many
// cells. Deviations above 8192 are taken as 8192.
//
// Threads: each step works on stripes of rows on threads of its own, all joined before the
// next. stopRequested is called on the calling thread only, before each step; once it says
// true the blur ends and returns false, plane as it was (only the last step writes it).
bool BoxGaussBlur(cv::Mat& plane, double devX, double devY,
                  const std::function<bool()>& stopRequested);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
