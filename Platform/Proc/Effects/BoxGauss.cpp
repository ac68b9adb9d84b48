#include "Platform/Proc/Effects/BoxGauss.h"

#include "Platform/Core/ParallelFor.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// Three passes keep a straight step edge within three levels of the kernel's result; five
// would take it to two, for two thirds more time in a blur that is bound by memory traffic.
constexpr int BOX_PASSES = 3;
constexpr double MAX_DEVIATION = 8192.0;
// Rows smoothed side by side, groups of them between two polls of the stop request, and the
// floats a stripe of columns holds at most.
constexpr std::int64_t ROWS_A_GROUP = 8;
constexpr std::int64_t GROUPS_PER_STOP_CHECK = 8;
constexpr std::int64_t STRIPE_FLOATS = std::int64_t(1) << 18;

// A box of 2 x radius + 1 whole weights with a fractional weight alpha at either end, so that
// its variance can be any value, not only that of whole widths.
struct Box {
    std::int64_t radius = 0;
    float alpha = 0.0f;
    float scale = 1.0f; // 1 / the sum of the weights
};

// How one axis is smoothed: by successive boxes, or, when taps is not empty, by the Gaussian
// kernel taps (odd in size, centred). margins[k] is how far beyond the line pass k's result
// is kept (see PlanAxis).
struct AxisPlan {
    std::vector<Box> boxes;
    std::vector<float> taps;
    std::vector<std::int64_t> margins;
    std::int64_t widestMargin = 0;
};

Box BoxOfVariance(double variance)
{
    // A box of 2r + 1 whole weights has the variance r(r + 1) / 3.
    Box box;
    box.radius =
        static_cast<std::int64_t>(std::floor((std::sqrt(12.0 * variance + 1.0) - 1.0) / 2.0));
    const double r = static_cast<double>(box.radius);
    const double alpha = (2.0 * r + 1.0) * (r * (r + 1.0) / 3.0 - variance) /
                         (2.0 * (variance - (r + 1.0) * (r + 1.0)));
    box.alpha = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    box.scale = static_cast<float>(1.0 / (2.0 * r + 1.0 + 2.0 * alpha));
    return box;
}

// The blur of the frame with its borders repeated equals the boxes run on the infinitely
// repeated line only if each pass sees its predecessor's true values beyond the line's ends,
// not repeated ends of its own: so pass k keeps its result for margins[k] beyond the line.
// That is what the later passes reach (the sum of their reaches), and need never exceed what
// pass k changes (the sum of the reaches so far): beyond that its result is the end value.
AxisPlan PlanAxis(double deviation)
{
    AxisPlan plan;
    if (deviation <= BOX_GAUSS_MIN_DEVIATION) {
        // The kernel size cv::GaussianBlur derives for 8-bit planes: three deviations each side.
        const int size = cvRound(deviation * 6.0 + 1.0) | 1;
        const cv::Mat taps = cv::getGaussianKernel(size, deviation, CV_32F);
        plan.taps.assign(taps.ptr<float>(), taps.ptr<float>() + size);
        plan.margins.push_back(0);
        return plan;
    }
    const double capped = std::min(deviation, MAX_DEVIATION);
    plan.boxes.assign(BOX_PASSES, BoxOfVariance(capped * capped / BOX_PASSES));
    const std::int64_t reach = plan.boxes.front().radius + 1;
    for (int pass = 1; pass <= BOX_PASSES; ++pass) {
        const std::int64_t margin = std::min(pass * reach, (BOX_PASSES - pass) * reach);
        plan.margins.push_back(margin);
        plan.widestMargin = std::max(plan.widestMargin, margin);
    }
    return plan;
}

// Values along a line of count elements, each `lanes` floats side by side, step floats apart;
// the line is held from margin elements before its start to margin after its end, and beyond
// that repeats its first and last held elements.
struct Line {
    float* data;
    std::int64_t margin;
    std::int64_t step;

    float* At(std::int64_t i, std::int64_t count) const
    {
        return data + (std::clamp(i, -margin, count - 1 + margin) + margin) * step;
    }
};

// One output element of a box pass, and the window moved on by one; the pointers never
// overlap `to` or sum, which lets the lanes go as vectors.
void BoxStep(float* __restrict to, float* __restrict sum, const float* __restrict before,
             const float* __restrict after, const float* __restrict leaving, std::int64_t lanes,
             float alpha, float scale)
{
    for (std::int64_t lane = 0; lane < lanes; ++lane) {
        to[lane] = (sum[lane] + alpha * (before[lane] + after[lane])) * scale;
        sum[lane] += after[lane] - leaving[lane];
    }
}

// One box pass from `in` into `out` (over out's margin) for every lane; sum holds lanes floats.
void BoxPass(const Line& in, const Line& out, std::int64_t count, std::int64_t lanes,
             const Box& box, float* sum)
{
    const std::int64_t first = -out.margin;
    const std::int64_t r = box.radius;
    std::fill(sum, sum + lanes, 0.0f);
    for (std::int64_t i = first - r; i <= first + r; ++i) {
        const float* values = in.At(i, count);
        for (std::int64_t lane = 0; lane < lanes; ++lane)
            sum[lane] += values[lane];
    }
    for (std::int64_t i = first; i < count + out.margin; ++i)
        BoxStep(out.At(i, count), sum, in.At(i - r - 1, count), in.At(i + r + 1, count),
                in.At(i - r, count), lanes, box.alpha, box.scale);
}

void KernelPass(const Line& in, const Line& out, std::int64_t count, std::int64_t lanes,
                const std::vector<float>& taps)
{
    const auto half = static_cast<std::int64_t>(taps.size() / 2);
    for (std::int64_t i = 0; i < count; ++i) {
        float* to = out.At(i, count);
        std::fill(to, to + lanes, 0.0f);
        for (std::int64_t k = -half; k <= half; ++k) {
            const float* values = in.At(i + k, count);
            const float tap = taps[static_cast<std::size_t>(k + half)];
            for (std::int64_t lane = 0; lane < lanes; ++lane)
                to[lane] += tap * values[lane];
        }
    }
}

// Smooths a line from `from` (margin 0) into `to` (margin 0) by the plan; ping and pong hold
// count + 2 x widestMargin elements of the given step each, sum `lanes` floats.
void SmoothLine(const Line& from, const Line& to, std::int64_t count, std::int64_t lanes,
                const AxisPlan& plan, float* ping, float* pong, std::int64_t step, float* sum)
{
    if (!plan.taps.empty()) {
        KernelPass(from, to, count, lanes, plan.taps);
        return;
    }
    Line in = from;
    float* spare[] = {ping, pong};
    for (std::size_t pass = 0; pass < plan.boxes.size(); ++pass) {
        const bool last = pass + 1 == plan.boxes.size();
        const Line out = last ? to : Line{spare[pass % 2], plan.margins[pass], step};
        BoxPass(in, out, count, lanes, plan.boxes[pass], sum);
        in = out;
    }
}

// Runs body over [0, count) in stripes; the calling thread alone polls stopRequested every
// perCheck items of its stripe, and every stripe ends once a stop was seen or the poll threw (an
// interruption, rethrown once all stripes have ended). False once stopped.
template <class Body>
bool StripesUntilStop(std::int64_t count, std::int64_t perCheck,
                      const std::function<bool()>& stopRequested, const Body& body)
{
    std::atomic<bool> stopped{stopRequested()};
    const std::thread::id caller = std::this_thread::get_id();
    Core::ParallelFor(count, perCheck, 0, [&](std::int64_t first, std::int64_t last) {
        const bool polls = std::this_thread::get_id() == caller;
        body(first, last, [&](std::int64_t done) {
            if (polls && done % perCheck == 0) {
                try {
                    if (stopRequested())
                        stopped = true;
                } catch (...) {
                    stopped = true;
                    throw;
                }
            }
            return stopped.load();
        });
    });
    return !stopped;
}

} // namespace

bool BoxGaussBlur(cv::Mat& plane, double devX, double devY,
                  const std::function<bool()>& stopRequested)
{
    CV_Assert(plane.depth() == CV_8U && devX > 0.0 && devY > 0.0);
    const AxisPlan alongRows = PlanAxis(devX);
    const AxisPlan alongColumns = PlanAxis(devY);
    const std::int64_t rows = plane.rows;
    const std::int64_t pixels = plane.cols;
    const int channels = plane.channels();
    const std::int64_t columns = pixels * channels;

    // Rows go in groups, the group's pixels side by side as the lanes of one line.
    cv::Mat smoothed(plane.rows, plane.cols, CV_32FC(channels));
    const std::int64_t groups = (rows + ROWS_A_GROUP - 1) / ROWS_A_GROUP;
    const bool rowsDone = StripesUntilStop(
        groups, GROUPS_PER_STOP_CHECK, stopRequested, [&](auto first, auto last, const auto& stop) {
            const std::int64_t stride = ROWS_A_GROUP * channels;
            const auto held =
                static_cast<std::size_t>((pixels + 2 * alongRows.widestMargin) * stride);
            std::vector<float> source(static_cast<std::size_t>(pixels * stride));
            std::vector<float> result(source.size());
            std::vector<float> ping(held);
            std::vector<float> pong(held);
            std::vector<float> sum(static_cast<std::size_t>(stride));
            for (std::int64_t group = first; group < last; ++group) {
                if (stop(group - first))
                    return;
                const std::int64_t y0 = group * ROWS_A_GROUP;
                const std::int64_t count = std::min(ROWS_A_GROUP, rows - y0);
                for (std::int64_t g = 0; g < count; ++g) {
                    const std::uint8_t* bytes = plane.ptr<std::uint8_t>(static_cast<int>(y0 + g));
                    for (std::int64_t x = 0; x < pixels; ++x)
                        for (int c = 0; c < channels; ++c)
                            source[x * stride + g * channels + c] = bytes[x * channels + c];
                }
                SmoothLine(Line{source.data(), 0, stride}, Line{result.data(), 0, stride}, pixels,
                           count * channels, alongRows, ping.data(), pong.data(), stride,
                           sum.data());
                for (std::int64_t g = 0; g < count; ++g) {
                    float* row = smoothed.ptr<float>(static_cast<int>(y0 + g));
                    for (std::int64_t x = 0; x < pixels; ++x)
                        for (int c = 0; c < channels; ++c)
                            row[x * channels + c] = result[x * stride + g * channels + c];
                }
            }
        });
    if (!rowsDone)
        return false;

    // Stripes of columns narrow enough that their held rows stay within STRIPE_FLOATS.
    const std::int64_t heldRows = rows + 2 * alongColumns.widestMargin;
    const std::int64_t width =
        std::clamp<std::int64_t>(STRIPE_FLOATS / heldRows / 16 * 16, 32, 256);
    const std::int64_t stripes = (columns + width - 1) / width;
    const auto planeStep = static_cast<std::int64_t>(smoothed.step1());
    return StripesUntilStop(
        stripes, 1, stopRequested, [&](auto first, auto last, const auto& stop) {
            std::vector<float> ping(static_cast<std::size_t>(heldRows * width));
            std::vector<float> pong(ping.size());
            std::vector<float> result(static_cast<std::size_t>(rows * width));
            std::vector<float> sum(static_cast<std::size_t>(width));
            for (std::int64_t stripe = first; stripe < last; ++stripe) {
                if (stop(stripe - first))
                    return;
                const std::int64_t x0 = stripe * width;
                const std::int64_t lanes = std::min(width, columns - x0);
                SmoothLine(Line{smoothed.ptr<float>() + x0, 0, planeStep},
                           Line{result.data(), 0, width}, rows, lanes, alongColumns, ping.data(),
                           pong.data(), width, sum.data());
                for (std::int64_t y = 0; y < rows; ++y) {
                    const float* values = result.data() + y * width;
                    std::uint8_t* bytes = plane.ptr<std::uint8_t>(static_cast<int>(y)) + x0;
                    for (std::int64_t x = 0; x < lanes; ++x)
                        bytes[x] = cv::saturate_cast<std::uint8_t>(values[x]);
                }
            }
        });
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
