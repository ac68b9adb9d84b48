#include "Platform/Proc/Effects/BoxGauss.h"

#include "Platform/Core/ParallelFor.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// The deviation left in cells at least: from about 8 on, the cells' averaging and the
// interpolation back stay within a third of a level of the full kernel's result; fewer cells
// would save little, since the cost is then that of reading and writing the plane.
constexpr double CELL_DEVIATION = 8.0;
constexpr double MAX_DEVIATION = 8192.0;
// Cell rows, plane rows and rows of cells in a stripe at least.
constexpr std::int64_t CELL_ROWS_A_STRIPE = 4;
constexpr std::int64_t ROWS_A_STRIPE = 16;
constexpr std::int64_t BLURRED_ROWS_A_STRIPE = 32;

// How an axis is reduced: to cells of factor pixels, cell 0 starting at pixel origin. Cell 0
// lies wholly before the line and the last cell wholly after it, so that the cells' replicated
// borders are the pixels'. deviation is the Gaussian's in cells.
struct Reduction {
    std::int64_t factor = 1;
    std::int64_t origin = -1;
    std::int64_t cells = 0;
    double deviation = 0.0;
};

Reduction ReduceAxis(double deviation, std::int64_t length)
{
    Reduction reduction;
    const double capped = std::min(deviation, MAX_DEVIATION);
    if (capped > BOX_GAUSS_MIN_DEVIATION)
        reduction.factor =
            std::max<std::int64_t>(2, static_cast<std::int64_t>(capped / CELL_DEVIATION));
    const std::int64_t k = reduction.factor;
    const std::int64_t covering = (length + k - 1) / k;
    reduction.origin = -(covering * k - length) / 2 - k;
    reduction.cells = covering + 2;
    // Averaging k pixels adds the variance (k^2 - 1) / 12, interpolating back between cell
    // centres k apart (k^2 - 1) / 6 on average over the pixels; the cells' Gaussian gives the
    // rest. With k = 1 that is the kernel itself.
    const double kk = static_cast<double>(k * k);
    reduction.deviation = std::sqrt(std::max(capped * capped - (kk - 1.0) / 4.0, 0.0) / kk);
    return reduction;
}

// The taps cv::GaussianBlur takes for 8-bit planes, cut at three deviations on each side.
cv::Mat CellKernel(double deviation)
{
    const int size = cvRound(deviation * 6.0 + 1.0) | 1;
    return cv::getGaussianKernel(size, deviation, CV_32F);
}

// The pixels [first, last] of the line that cell j covers, and how many more times the first
// and the last stand for the cell's pixels before and after the line.
struct CellSpan {
    std::int64_t first;
    std::int64_t last;
    std::int64_t before;
    std::int64_t after;
};

CellSpan SpanOf(const Reduction& r, std::int64_t j, std::int64_t length)
{
    const std::int64_t a = r.origin + j * r.factor;
    const std::int64_t b = a + r.factor - 1;
    CellSpan span{std::clamp<std::int64_t>(a, 0, length - 1),
                  std::clamp<std::int64_t>(b, 0, length - 1), 0, 0};
    if (a < 0)
        span.before = std::min<std::int64_t>(b, -1) - a + 1 - (b < 0 ? 1 : 0);
    if (b >= length)
        span.after = b - std::max(a, length) + 1 - (a >= length ? 1 : 0);
    return span;
}

// cells (CV_32FC(channels)) := the means of the plane's cells, its borders replicated.
void AverageCells(const cv::Mat& plane, const Reduction& across, const Reduction& down,
                  cv::Mat& cells)
{
    const int channels = plane.channels();
    const std::int64_t pixels = plane.cols;
    const double area = static_cast<double>(across.factor * down.factor);
    Core::ParallelFor(
        down.cells, CELL_ROWS_A_STRIPE, 0, [&](std::int64_t first, std::int64_t last) {
            // A column sum is at most factor x 255, factor being at most MAX_DEVIATION / 8.
            std::vector<std::int32_t> sums(static_cast<std::size_t>(pixels * channels));
            for (std::int64_t i = first; i < last; ++i) {
                const CellSpan span = SpanOf(down, i, plane.rows);
                std::fill(sums.begin(), sums.end(), 0);
                const auto add = [&](std::int64_t y, std::int64_t times) {
                    const std::uint8_t* bytes = plane.ptr<std::uint8_t>(static_cast<int>(y));
                    const auto weight = static_cast<std::int32_t>(times);
                    for (std::size_t x = 0; x < sums.size(); ++x)
                        sums[x] += weight * bytes[x];
                };
                for (std::int64_t y = span.first; y <= span.last; ++y)
                    add(y, 1);
                if (span.before > 0)
                    add(span.first, span.before);
                if (span.after > 0)
                    add(span.last, span.after);
                float* means = cells.ptr<float>(static_cast<int>(i));
                for (std::int64_t j = 0; j < across.cells; ++j) {
                    const CellSpan cell = SpanOf(across, j, pixels);
                    for (int c = 0; c < channels; ++c) {
                        const auto at = [&](std::int64_t x) {
                            return static_cast<std::int64_t>(
                                sums[static_cast<std::size_t>(x * channels + c)]);
                        };
                        std::int64_t sum =
                            cell.before * at(cell.first) + cell.after * at(cell.last);
                        for (std::int64_t x = cell.first; x <= cell.last; ++x)
                            sum += at(x);
                        means[j * channels + c] =
                            static_cast<float>(static_cast<double>(sum) / area);
                    }
                }
            }
        });
}

// blurred := the cells' Gaussian, in stripes of rows; the filter over a stripe reads the cells
// around it, replicating only the borders of all the cells.
void BlurCells(const cv::Mat& cells, cv::Mat& blurred, const Reduction& across,
               const Reduction& down)
{
    const cv::Mat alongRows = CellKernel(across.deviation);
    const cv::Mat alongColumns = CellKernel(down.deviation);
    blurred.create(cells.size(), cells.type());
    Core::ParallelFor(
        cells.rows, BLURRED_ROWS_A_STRIPE, 0, [&](std::int64_t first, std::int64_t last) {
            const cv::Range range(static_cast<int>(first), static_cast<int>(last));
            cv::Mat stripe = blurred.rowRange(range);
            cv::sepFilter2D(cells.rowRange(range), stripe, CV_32F, alongRows, alongColumns,
                            cv::Point(-1, -1), 0.0, cv::BORDER_REPLICATE);
        });
}

// The pixels of a line between the centres of cells j and j + 1 are [first[j], first[j + 1]);
// weight[x] is the share of cell j + 1 in pixel x.
struct Interpolation {
    std::vector<std::int64_t> first;
    std::vector<float> weight;
};

Interpolation InterpolationOf(const Reduction& r, std::int64_t length)
{
    Interpolation table;
    table.first.assign(static_cast<std::size_t>(r.cells), length);
    table.weight.resize(static_cast<std::size_t>(length));
    const double k = static_cast<double>(r.factor);
    for (std::int64_t x = length - 1; x >= 0; --x) {
        const double u = (static_cast<double>(x - r.origin) - (k - 1.0) / 2.0) / k;
        const double cell = std::floor(u);
        table.first[static_cast<std::size_t>(cell)] = x;
        table.weight[static_cast<std::size_t>(x)] = static_cast<float>(u - cell);
    }
    // Cells with no pixel after their centre start where the next one does.
    for (std::size_t j = table.first.size() - 1; j-- > 0;)
        table.first[j] = std::min(table.first[j], table.first[j + 1]);
    return table;
}

// count pixels between the values left and right. Both are means of bytes under weights that
// add up to 1, so the results stay within [0, 255] and adding a half rounds them.
void Between(const float* left, const float* right, const float* weight, std::int64_t count,
             int channels, std::uint8_t* bytes)
{
    if (channels == 1) {
        const float from = left[0];
        const float rise = right[0] - from;
        for (std::int64_t x = 0; x < count; ++x)
            bytes[x] = static_cast<std::uint8_t>(static_cast<int>(from + weight[x] * rise + 0.5f));
        return;
    }
    for (std::int64_t x = 0; x < count; ++x)
        for (int c = 0; c < channels; ++c)
            bytes[x * channels + c] = static_cast<std::uint8_t>(
                static_cast<int>(left[c] + weight[x] * (right[c] - left[c]) + 0.5f));
}

// plane := the blurred cells interpolated linearly between their centres.
void Interpolate(const cv::Mat& blurred, const Reduction& across, const Reduction& down,
                 cv::Mat& plane)
{
    const int channels = plane.channels();
    const Interpolation columns = InterpolationOf(across, plane.cols);
    const Interpolation rows = InterpolationOf(down, plane.rows);
    std::vector<std::int64_t> cellAbove(static_cast<std::size_t>(plane.rows));
    for (std::int64_t i = 0; i + 1 < down.cells; ++i)
        for (std::int64_t y = rows.first[static_cast<std::size_t>(i)];
             y < rows.first[static_cast<std::size_t>(i + 1)]; ++y)
            cellAbove[static_cast<std::size_t>(y)] = i;
    Core::ParallelFor(plane.rows, ROWS_A_STRIPE, 0, [&](std::int64_t first, std::int64_t last) {
        std::vector<float> row(static_cast<std::size_t>(across.cells * channels));
        for (std::int64_t y = first; y < last; ++y) {
            const std::int64_t i = cellAbove[static_cast<std::size_t>(y)];
            const float weight = rows.weight[static_cast<std::size_t>(y)];
            const float* above = blurred.ptr<float>(static_cast<int>(i));
            const float* below = blurred.ptr<float>(static_cast<int>(i + 1));
            for (std::size_t n = 0; n < row.size(); ++n)
                row[n] = above[n] + weight * (below[n] - above[n]);
            std::uint8_t* bytes = plane.ptr<std::uint8_t>(static_cast<int>(y));
            for (std::int64_t j = 0; j + 1 < across.cells; ++j) {
                const std::int64_t x0 = columns.first[static_cast<std::size_t>(j)];
                const std::int64_t x1 = columns.first[static_cast<std::size_t>(j + 1)];
                if (x1 > x0)
                    Between(row.data() + j * channels, row.data() + (j + 1) * channels,
                            columns.weight.data() + x0, x1 - x0, channels, bytes + x0 * channels);
            }
        }
    });
}

} // namespace

bool BoxGaussBlur(cv::Mat& plane, double devX, double devY,
                  const std::function<bool()>& stopRequested)
{
    CV_Assert(plane.depth() == CV_8U && devX > 0.0 && devY > 0.0);
    if (stopRequested())
        return false;
    if (plane.empty())
        return true;
    const Reduction across = ReduceAxis(devX, plane.cols);
    const Reduction down = ReduceAxis(devY, plane.rows);
    cv::Mat cells(static_cast<int>(down.cells), static_cast<int>(across.cells),
                  CV_32FC(plane.channels()));
    AverageCells(plane, across, down, cells);
    if (stopRequested())
        return false;
    cv::Mat blurred;
    BlurCells(cells, blurred, across, down);
    if (stopRequested())
        return false;
    Interpolate(blurred, across, down, plane);
    return true;
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
