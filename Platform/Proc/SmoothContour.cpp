/*
 * Smooths a contour with a moving average whose cost does not depend on the window size, since
 * each sum is a difference of two prefix sums.
 */
#include "Platform/Proc/SmoothContour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kelvor {
namespace Proc {

namespace {

// Without the early return an axis of size 0 would have the upper bound -1 and turn every value
// into -1.
int Clamp(std::int64_t value, std::int32_t size)
{
    if (size <= 0)
        return static_cast<int>(value);
    return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(value, 0), size - 1));
}

std::int64_t RoundedMean(std::int64_t sum, std::int64_t count)
{
    return std::llround(static_cast<double>(sum) / static_cast<double>(count));
}

} // namespace

std::vector<Geometry::Point<int>> SmoothContour(const std::vector<Geometry::Point<int>>& contour,
                                                const Conf::FrameInfo& frameInfo, int smooth,
                                                bool closed)
{
    const std::int64_t count = static_cast<std::int64_t>(contour.size());
    std::vector<Geometry::Point<int>> smoothed;
    smoothed.reserve(contour.size());
    const auto clamped = [&](std::int64_t x, std::int64_t y) {
        return Geometry::Point<int>(Clamp(x, frameInfo.width), Clamp(y, frameInfo.height));
    };
    if (smooth <= 1 || count < 3) {
        for (const auto& point : contour)
            smoothed.push_back(clamped(point.X, point.Y));
        return smoothed;
    }
    // An even window takes its extra point from after the centre: 4 gives one before and two
    // after, 5 gives two on each side.
    const std::int64_t window = std::min<std::int64_t>(smooth, count);
    const std::int64_t before = (window - 1) / 2;
    const std::int64_t after = window / 2;
    // Prefix sums over the contour laid out three times, so that wrapped windows are one range.
    std::vector<std::int64_t> sumX(3 * count + 1, 0);
    std::vector<std::int64_t> sumY(3 * count + 1, 0);
    for (std::int64_t i = 0; i < 3 * count; ++i) {
        sumX[i + 1] = sumX[i] + contour[i % count].X;
        sumY[i + 1] = sumY[i] + contour[i % count].Y;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t first = i - before;
        std::int64_t last = i + after;
        if (!closed) {
            // The window stays centred, so it narrows symmetrically towards the ends.
            const std::int64_t reach = std::min({before, after, i, count - 1 - i});
            // With a window of 5, point 0 averages itself alone, point 1 averages points 0 to 2,
            // and point 2 is the first with all five.
            first = i - reach;
            last = i + reach;
        }
        // Moves the range into the middle copy, so a negative first is still a valid index. For 10
        // closed points, i = 0 and a window of 5, first is -2 and last is 2; from = 8 and to = 13
        // then cover points 8, 9, 0, 1 and 2.
        const std::int64_t from = first + count;
        const std::int64_t to = last + count + 1;
        const std::int64_t points = to - from;
        smoothed.push_back(clamped(RoundedMean(sumX[to] - sumX[from], points),
                                   RoundedMean(sumY[to] - sumY[from], points)));
    }
    return smoothed;
}

} // namespace Proc
} // namespace Kelvor
