#include "Platform/Proc/Effects/Stripes.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>

#include <algorithm>
#include <cmath>

namespace Kelvor {
namespace Proc {
namespace Effects {

int StripeRows(double costPerRow, int minRows, int rows)
{
    const double fitting = costPerRow > 0.0 ? std::floor(STRIPE_WORK / costPerRow) : rows;
    const int wanted = static_cast<int>(std::min<double>(fitting, rows));
    return std::max({1, minRows, std::min(wanted, rows)});
}

bool ForEachStripe(int count, int rows, const StopPoll& stop,
                   const std::function<void(int first, int last)>& body)
{
    const int step = std::max(1, rows);
    for (int first = 0; first < count; first += step) {
        if (stop())
            return false;
        body(first, std::min(count, first + step));
    }
    return true;
}

int SeparableStripeRows(const cv::Mat& src, const cv::Mat& kx, const cv::Mat& ky)
{
    // A stripe's column pass takes the reach's rows above and below it in again: enough rows a
    // stripe keep that to a quarter of its taps.
    const double taps = double(kx.total() + ky.total());
    const double reach = double(ky.total() / 2);
    const int leastRows = taps > 8.0 ? int(std::ceil(2.0 * reach / (taps / 4.0 - 1.0))) : 1;
    return StripeRows(double(src.cols) * src.channels() * taps, leastRows, src.rows);
}

bool SeparableFilterInStripes(const cv::Mat& src, cv::Mat& dst, const cv::Mat& kx,
                              const cv::Mat& ky, int borderType, int rows, const StopPoll& stop)
{
    const cv::Mat one = cv::Mat::ones(1, 1, CV_32F);
    cv::Mat columns;
    return ForEachStripe(src.rows, rows, stop, [&](int first, int last) {
        // A view of the plane: the column filter reads the rows around it from the plane.
        cv::sepFilter2D(src.rowRange(first, last), columns, CV_32F, one, ky, cv::Point(-1, -1), 0.0,
                        borderType);
        cv::Mat out = dst.rowRange(first, last);
        cv::sepFilter2D(columns, out, dst.depth(), kx, one, cv::Point(-1, -1), 0.0, borderType);
    });
}

bool ForEachWidenedStripe(int count, int reach, int rows, const StopPoll& stop,
                          const std::function<void(int from, int to, int first, int last)>& body)
{
    return ForEachStripe(count, rows, stop, [&](int first, int last) {
        body(std::max(0, first - reach), std::min(count, last + reach), first, last);
    });
}

bool NeighbourhoodFilterInStripes(
    const cv::Mat& src, cv::Mat& dst, int reach, int rows, const StopPoll& stop,
    const std::function<void(const cv::Mat& in, cv::Mat& out)>& filter)
{
    cv::Mat filtered;
    return ForEachWidenedStripe(
        src.rows, reach, rows, stop, [&](int from, int to, int first, int last) {
            // A copy: the filter must take the widened rows' ends for the picture's.
            const cv::Mat widened = src.rowRange(from, to).clone();
            filter(widened, filtered);
            filtered.rowRange(first - from, last - from).copyTo(dst.rowRange(first, last));
        });
}

bool GuidedFilterInStripes(const cv::Mat& guide, const cv::Mat& src, cv::Mat& dst, int radius,
                           double eps, int rows, const StopPoll& stop)
{
    dst.create(src.size(), CV_32F);
    cv::Mat floats;
    cv::Mat filtered;
    return ForEachWidenedStripe(
        src.rows, 2 * radius, rows, stop, [&](int from, int to, int first, int last) {
            guide.rowRange(from, to).convertTo(floats, CV_32F, 1.0 / 255.0);
            // A copy, as above: the stripe's ends must be the picture's to the filter.
            cv::ximgproc::guidedFilter(floats, src.rowRange(from, to).clone(), filtered, radius,
                                       eps);
            filtered.rowRange(first - from, last - from).copyTo(dst.rowRange(first, last));
        });
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
