// The built-in effects' long filters over stripes of rows, with a stop poll before each stripe,
// so that a stop is heard within about one stripe's time, inside what would otherwise be one
// long library call.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>

namespace Kelvor {
namespace Proc {
namespace Effects {

// True once the effect is asked to stop; called on the effect's thread, before each stripe.
using StopPoll = std::function<bool()>;

// The work one stripe is made of, in multiply-adds: about a tenth of a second on one core, less
// where OpenCV spreads a stripe over its threads; a stripe short of that would cost the filters
// their own threading.
constexpr double STRIPE_WORK = 512.0 * 1024 * 1024;

// Rows per stripe for a filter that costs costPerRow multiply-adds an output row: about
// STRIPE_WORK, at least minRows (and 1), at most rows.
int StripeRows(double costPerRow, int minRows, int rows);

// body(first, last) for the stripes [first, last) of [0, count), each rows long (the last one
// shorter), stop polled before each; false, and no further stripe, once stop says true.
bool ForEachStripe(int count, int rows, const StopPoll& stop,
                   const std::function<void(int first, int last)>& body);

// The rows of a stripe of SeparableFilterInStripes over src with kx and ky: about STRIPE_WORK,
// and enough that the rows its column pass reads again stay a small part of its work.
int SeparableStripeRows(const cv::Mat& src, const cv::Mat& kx, const cv::Mat& ky);

// dst (allocated as src) := the separable filter of src with kx along the rows and ky along the
// columns (column vectors of CV_32F taps, anchored at their middles), borders as borderType, as
// cv::sepFilter2D gives it to within one level, in stripes of rows rows: a stripe's column pass
// reads the source rows around it, the whole plane being its parent, so the stripes add no
// work; its sums stay floats for the row pass, and are rounded once. src and dst must not share
// pixels. False when stopped, dst then partly written.
bool SeparableFilterInStripes(const cv::Mat& src, cv::Mat& dst, const cv::Mat& kx,
                              const cv::Mat& ky, int borderType, int rows, const StopPoll& stop);

// body(from, to, first, last) for the stripes [first, last) of [0, count) as ForEachStripe
// gives them, with [from, to) the stripe widened by reach on both sides, within [0, count).
bool ForEachWidenedStripe(int count, int reach, int rows, const StopPoll& stop,
                          const std::function<void(int from, int to, int first, int last)>& body);

// dst (allocated as src) := filter(src) for a filter whose result at a pixel depends on the
// source rows within reach of it only: each stripe is filtered from its rows widened by reach
// on both sides (within the plane), taken as a picture of its own, so the plane's edges stay the
// filter's edges and the result is the filter's over the whole plane, exactly. filter(in, out)
// writes a matrix of in's size. src and dst must not share pixels. False when stopped, dst then
// partly written.
bool NeighbourhoodFilterInStripes(
    const cv::Mat& src, cv::Mat& dst, int reach, int rows, const StopPoll& stop,
    const std::function<void(const cv::Mat& in, cv::Mat& out)>& filter);

// The multiply-adds of one output pixel of GuidedFilterInStripes for each channel of its guide.
constexpr double GUIDED_COST_PER_CHANNEL = 150.0;

// dst (CV_32F, allocated as src) := the guided filter of src (one channel of CV_32F) with
// radius and eps, guided by guide (8-bit, one or three channels, read as floats in [0, 1]), as
// cv::ximgproc::guidedFilter gives it over the whole plane, exactly: the filter's means of means
// reach 2 * radius rows, so each stripe is filtered from its rows widened by that much, its
// guide converted there and then. src and dst must not share pixels. False when stopped, dst
// then partly written.
bool GuidedFilterInStripes(const cv::Mat& guide, const cv::Mat& src, cv::Mat& dst, int radius,
                           double eps, int rows, const StopPoll& stop);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
