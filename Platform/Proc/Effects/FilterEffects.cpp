// The neighbourhood filters (morphology and blur) and the frame downloader, which hands its
// frame on: frames of this layer always live in main memory.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/BoxGauss.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/Stripes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// Operation 1 erodes, 2 dilates, 3 opens, 4 closes, 5 takes the gradient, 6 the top hat and
// 7 the black hat; 0 changes nothing. Kernel 0 is a square, 1 a cross, 2 an ellipse, each
// 2 x Size + 1 pixels across, applied Iterations times (at least once). Each plane is worked in
// stripes of rows, a stop heard between them.
class Morphology final : public OneInputEffectT<SettingsEffectMorphology> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const auto operation = static_cast<std::uint32_t>(m_settings.GetOperation());
            const int size = m_settings.GetSize();
            if (operation == 0 || size <= 0)
                return;
            static const int operations[] = {
                cv::MORPH_ERODE,    cv::MORPH_DILATE, cv::MORPH_OPEN,    cv::MORPH_CLOSE,
                cv::MORPH_GRADIENT, cv::MORPH_TOPHAT, cv::MORPH_BLACKHAT};
            if (operation > 7)
                Fail("unknown operation " + std::to_string(operation));
            const auto kernelKind = static_cast<std::uint32_t>(m_settings.GetKernel());
            static const int shapes[] = {cv::MORPH_RECT, cv::MORPH_CROSS, cv::MORPH_ELLIPSE};
            if (kernelKind > 2)
                Fail("unknown kernel " + std::to_string(kernelKind));
            if (size > 4096)
                Fail("the kernel size " + std::to_string(size) + " is too large");
            const cv::Mat kernel =
                cv::getStructuringElement(shapes[kernelKind], cv::Size(2 * size + 1, 2 * size + 1));
            const int iterations = std::max(1, m_settings.GetIterations());
            // Opening, closing and the hats take two passes of the kernel, the others one: a
            // pixel's result depends on the rows this far from it.
            const int passes = operation == 1 || operation == 2 || operation == 5 ? 1 : 2;
            const int reach = size * iterations * passes;
            const SP<IDataVideo> result = frame->Copy(IDataVideo::COPY_DEEP);
            for (int plane = 0; plane < description.planes; ++plane) {
                const cv::Mat from = PlaneMat(frame->GetPlane(plane));
                cv::Mat to = PlaneMat(result->GetPlane(plane));
                const double costPerRow =
                    double(from.cols) * from.channels() * double(kernel.rows) * iterations * passes;
                const int rows = StripeRows(costPerRow, 2 * reach, from.rows);
                const auto morph = [&](const cv::Mat& in, cv::Mat& out) {
                    // The default border counts as neither inside nor outside the shapes.
                    cv::morphologyEx(in, out, operations[operation - 1], kernel, cv::Point(-1, -1),
                                     iterations);
                };
                if (!NeighbourhoodFilterInStripes(
                        from, to, reach, rows, [this] { return CheckForStop(); }, morph))
                    return;
            }
            frame = result;
        });
    }
};

// Algorithm 0 is a box filter, 2 a median, any other a Gaussian with the deviations DevX and
// DevY. KernelLength (made odd) is the window; 0 derives it from the deviations, and then a
// deviation above BOX_GAUSS_MIN_DEVIATION is blurred by BoxGaussBlur, whose cost does not grow
// with it. Iterations repeats the blur, 0 changes nothing. PlanesMask selects what is blurred:
// bit i is plane i of a planar format, byte i of each pixel of a packed one. PixelFormat only
// records the format the settings were made for; the blur works in the frame's own. Each pass
// runs in stripes of rows, a stop heard between them, so a long kernel stops as soon. A box or
// median window derived from a deviation too far to give one an int holds is refused.
class Blur final : public OneInputEffectT<SettingsEffectBlur> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const int iterations = m_settings.GetIterations();
            const double devX = std::max(0.0, m_settings.GetDevX());
            const double devY = devX > 0.0 ? std::max(0.0, m_settings.GetDevY()) : 0.0;
            int kernel = std::max(0, m_settings.GetKernelLength());
            if (kernel > 0)
                kernel |= 1;
            if (iterations <= 0 || (kernel <= 1 && devX <= 0.0))
                return;
            const int mask = m_settings.GetPlanesMask();
            const SP<IDataVideo> result = frame->Copy(IDataVideo::COPY_DEEP);
            for (int plane = 0; plane < description.planes; ++plane) {
                if (description.IsPlanar() && (mask & (1 << plane)) == 0)
                    continue;
                cv::Mat target = PlaneMat(result->GetPlane(plane));
                // Each pass reads the last one's result (the frame's own plane, only read, at
                // first); the last pass of a whole plane writes the result's at once.
                const bool whole = description.IsPlanar() || (mask & 0xF) == 0xF;
                cv::Mat work = PlaneMat(frame->GetPlane(plane));
                for (int i = 0; i < iterations; ++i) {
                    cv::Mat next = i + 1 == iterations && whole
                                       ? target
                                       : cv::Mat(target.size(), target.type());
                    if (CheckForStop() || !BlurOnce(work, next, kernel, devX, devY))
                        return;
                    work = next;
                }
                if (whole)
                    continue;
                std::vector<int> pairs;
                for (int byte = 0; byte < target.channels(); ++byte)
                    if (mask & (1 << byte)) {
                        pairs.push_back(byte);
                        pairs.push_back(byte);
                    }
                if (!pairs.empty())
                    cv::mixChannels(&work, 1, &target, 1, pairs.data(), pairs.size() / 2);
            }
            frame = result;
        });
    }

private:
    // to := from blurred once; false when a stop was asked for during the blur.
    bool BlurOnce(const cv::Mat& from, cv::Mat& to, int kernel, double devX, double devY) const
    {
        const StopPoll stop = [this] { return CheckForStop(); };
        const auto algorithm = static_cast<std::uint32_t>(m_settings.GetAlgorithm());
        // A window that covers three deviations on each side. The box and the median refuse
        // one wider than an int holds rather than wrap it round; the Gaussian takes taps of
        // its own and does not read it.
        const double derived = 2.0 * std::ceil(3.0 * std::max(devX, devY)) + 1.0;
        const bool fits = derived <= double(std::numeric_limits<int>::max());
        if ((algorithm == 0 || algorithm == 2) && kernel <= 1 && !fits)
            Fail("the deviation " + std::to_string(std::max(devX, devY)) +
                 " makes a window wider than " + std::to_string(std::numeric_limits<int>::max()) +
                 " pixels");
        const int window = kernel > 1 ? kernel : fits ? std::max(3, int(derived)) : 3;
        const double pixels = double(from.cols) * from.channels();
        if (algorithm == 0) {
            const int rows = StripeRows(pixels * 4.0, 2 * (window / 2), from.rows);
            return NeighbourhoodFilterInStripes(
                from, to, window / 2, rows, stop, [window](const cv::Mat& in, cv::Mat& out) {
                    cv::blur(in, out, cv::Size(window, window), cv::Point(-1, -1),
                             cv::BORDER_REPLICATE);
                });
        }
        if (algorithm == 2) {
            // Median windows above 5 exist for one-byte pixels only.
            const int median = from.channels() == 1 ? window : std::min(window, 5);
            const int rows = StripeRows(pixels * median, 2 * (median / 2), from.rows);
            return NeighbourhoodFilterInStripes(
                from, to, median / 2, rows, stop,
                [median](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, median); });
        }
        if (kernel <= 1 && std::max(devX, devY) > BOX_GAUSS_MIN_DEVIATION) {
            // A deviation of 0 along y means the same as along x, as for cv::GaussianBlur.
            from.copyTo(to);
            return BoxGaussBlur(to, devX, devY > 0.0 ? devY : devX, stop);
        }
        // The taps cv::GaussianBlur takes for one-byte pixels; a deviation of 0 along y is that
        // along x.
        const double sigmaY = devY > 0.0 ? devY : devX;
        const auto taps = [kernel](double sigma) {
            const int size = kernel > 1 ? kernel : (cvRound(sigma * 6.0 + 1.0) | 1);
            return cv::getGaussianKernel(size, sigma, CV_32F);
        };
        const cv::Mat kx = taps(devX);
        const cv::Mat ky = taps(sigmaY);
        const int rows = SeparableStripeRows(from, kx, ky);
        const int reach = ky.rows / 2;
        // A kernel short beside its stripe: cv::GaussianBlur itself over each stripe widened by
        // the kernel's reach gives the whole plane's result, for the few rows taken twice.
        if (rows >= 8 * reach) {
            const cv::Size size(kx.rows, ky.rows);
            return NeighbourhoodFilterInStripes(
                from, to, reach, rows, stop, [&](const cv::Mat& in, cv::Mat& out) {
                    cv::GaussianBlur(in, out, size, devX, sigmaY, cv::BORDER_REPLICATE);
                });
        }
        return SeparableFilterInStripes(from, to, kx, ky, cv::BORDER_REPLICATE, rows, stop);
    }
};

class FrameDownloader final : public OneInputEffectT<SettingsFrameDownloader> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] { DescribeFrame(frame, m_settings.CLASS_ID); });
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateMorphology()
{
    return MakeSP<Morphology>();
}
SP<IOneInputEffectVideo> CreateBlur()
{
    return MakeSP<Blur>();
}
SP<IOneInputEffectVideo> CreateFrameDownloader()
{
    return MakeSP<FrameDownloader>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
