/*
 * Scales a video frame in two stages: pure arithmetic first settles the geometry, then the pixels
 * are resampled plane by plane. PlanResize turns the settings and the source's size and aspect
 * into a ResizePlan, working in 64-bit integers until the result is known to fit. Resizer::Process
 * follows that plan: it maps both rectangles onto each plane, picks an interpolation and lets
 * ResizeInStripes fill a new frame. The caller's frame is replaced only after the last plane is
 * done, so a stop midway leaves it as it was.
 */
#include "Platform/Proc/Effects/Resizer.h"

#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/Stripes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

const std::string& ID()
{
    return SettingsResizer::CLASS_ID;
}

// Far enough below the int limit that the sides and the rectangle edges, offset plus length, still
// fit in an int.
constexpr std::int64_t LARGEST_SIDE = std::int64_t(1) << 30;

std::int64_t AtLeastOne(double value)
{
    // Halves round away from zero, so 562.5 gives 563, and a side that would round to 0 stays 1 so
    // the frame is never empty.
    return std::max<std::int64_t>(1, std::llround(value));
}

// The shape of a picture on screen: its pixel counts times its pixel aspect.
struct Shape {
    double width;  // source width x source aspect x, over the target aspect x
    double height; // the same for the height
};

std::int64_t HeightFor(std::int64_t width, const Shape& shape)
{
    return AtLeastOne(double(width) * shape.height / shape.width);
}

std::int64_t WidthFor(std::int64_t height, const Shape& shape)
{
    return AtLeastOne(double(height) * shape.width / shape.height);
}

std::int64_t Even(std::int64_t side)
{
    // Clearing the lowest bit turns 7 into 6; for 1 it would give 0, hence the step up to 2.
    return side == 1 ? 2 : side & ~std::int64_t(1);
}

std::int32_t Positive(std::int32_t value)
{
    return value > 0 ? value : 1;
}

} // namespace

ResizePlan PlanResize(const SettingsResizer& settings, const Conf::FrameInfo& source)
{
    const std::int64_t left = settings.GetCropLeft();
    const std::int64_t top = settings.GetCropTop();
    // The subtraction runs in 64 bits, so margins wider than the frame give a negative number that
    // the check below refuses.
    const std::int64_t sourceWidth = source.width - left - settings.GetCropRight();
    const std::int64_t sourceHeight = source.height - top - settings.GetCropBottom();
    if (source.width <= 0 || source.height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        std::ostringstream text;
        text << "nothing is left of the " << source.width << "x" << source.height
             << " frame to resize";
        Fail(ID(), text.str());
    }

    ResizePlan plan;
    plan.source = cv::Rect(int(left), int(top), int(sourceWidth), int(sourceHeight));
    plan.output.aspectX = Positive(source.aspectX);
    plan.output.aspectY = Positive(source.aspectY);
    const unsigned int frameSizeMode = settings.GetFrameSizeMode();
    // Both members must be above zero to take effect; if either is zero, the pair comes from the
    // source.
    if (frameSizeMode == 4 && settings.GetAspectX() > 0 && settings.GetAspectY() > 0) {
        // Clamped while still unsigned, since a larger value would turn negative in the signed
        // field.
        plan.output.aspectX =
            std::int32_t(std::min<unsigned int>(settings.GetAspectX(), INT32_MAX));
        plan.output.aspectY =
            std::int32_t(std::min<unsigned int>(settings.GetAspectY(), INT32_MAX));
    }
    // Only the ratio of the two numbers matters. A 720x576 source of aspect 16:15 shown at 1:1
    // gives 11520 to 8640, or 4:3, so a width of 1024 calls for a height of 768.
    const Shape shape{double(sourceWidth) * Positive(source.aspectX) / plan.output.aspectX,
                      double(sourceHeight) * Positive(source.aspectY) / plan.output.aspectY};

    std::int64_t width = sourceWidth;
    std::int64_t height = sourceHeight;
    // True only when both sides were given, the one case where the requested box can disagree with
    // the picture's shape.
    bool boxed = false;
    if (frameSizeMode == 4) {
        // The sides are signed: -1 is stored as 0xFFFFFFFF.
        const auto wantWidth = static_cast<std::int32_t>(settings.GetWidth());
        const auto wantHeight = static_cast<std::int32_t>(settings.GetHeight());
        if (wantWidth == 0 || wantHeight == 0 || wantWidth < -1 || wantHeight < -1) {
            std::ostringstream text;
            text << "cannot resize to " << wantWidth << "x" << wantHeight;
            Fail(ID(), text.str());
        }
        if (wantWidth == -1 && wantHeight != -1) {
            height = wantHeight;
            width = WidthFor(height, shape);
        } else if (wantHeight == -1 && wantWidth != -1) {
            width = wantWidth;
            height = HeightFor(width, shape);
        } else if (wantWidth != -1) {
            width = wantWidth;
            height = wantHeight;
            boxed = true;
        }
    } else if (frameSizeMode == 3) {
        const double scale = settings.GetScaleFactor();
        // Written as a negated comparison so that NaN is refused too.
        if (!(scale > 0.0))
            Fail(ID(), "the scale factor must be positive");
        width = AtLeastOne(double(sourceWidth) * scale);
        height = AtLeastOne(double(sourceHeight) * scale);
    }

    const std::int64_t maxWidth = settings.GetFrameSizeMaxWidth();
    const std::int64_t maxHeight = settings.GetFrameSizeMaxHeight();
    // The height limit works on the sides the width limit left, and can only shrink them further,
    // so the first limit still holds. With limits of 1920x1080, 4000x3000 becomes 1920x1440 and
    // then 1440x1080.
    if (maxWidth > 0 && width > maxWidth) {
        height = AtLeastOne(double(height) * double(maxWidth) / double(width));
        width = maxWidth;
    }
    if (maxHeight > 0 && height > maxHeight) {
        width = AtLeastOne(double(width) * double(maxHeight) / double(height));
        height = maxHeight;
    }

    const auto mode = static_cast<std::uint32_t>(settings.GetMode());
    const bool fit = boxed && (mode == 2 || mode == 3);
    std::int64_t contentWidth = width;
    std::int64_t contentHeight = height;
    if (fit) {
        // Tries the full width first and falls back to the full height if that is too tall. For a
        // 16:9 picture, a 1280x1280 box gives 1280x720, while a 1280x480 box would need 720 lines
        // and so gives 853x480.
        contentHeight = HeightFor(width, shape);
        if (contentHeight > height) {
            contentHeight = height;
            contentWidth = std::min(width, WidthFor(height, shape));
        }
        if (mode == 2) {
            width = contentWidth;
            height = contentHeight;
        }
    }
    if (!settings.GetOddWidthAllowed() && width % 2 != 0)
        width = Even(width);
    if (!settings.GetOddHeightAllowed() && height % 2 != 0)
        height = Even(height);
    // Must come before the sides are narrowed to 32 bits below.
    if (width > LARGEST_SIDE || height > LARGEST_SIDE) {
        std::ostringstream text;
        text << "the result " << width << "x" << height << " is too large";
        Fail(ID(), text.str());
    }
    // Evening may have changed the output after the content was measured. Unless the picture is
    // padded, it has to cover the whole output, or a bare edge would remain.
    if (!fit || mode == 2) {
        contentWidth = width;
        contentHeight = height;
    }
    // For the padded case: a box 1281 wide evened to 1280 would otherwise hold content one pixel
    // too wide.
    contentWidth = std::min(contentWidth, width);
    contentHeight = std::min(contentHeight, height);
    // Even offsets keep the picture on whole chroma samples of subsampled formats.
    const std::int64_t contentX = ((width - contentWidth) / 2) & ~std::int64_t(1);
    // Rounds down, so the padding can be uneven: 720 lines in 722 start at 0, with both spare
    // lines below.
    const std::int64_t contentY = ((height - contentHeight) / 2) & ~std::int64_t(1);
    plan.output.width = std::int32_t(width);
    plan.output.height = std::int32_t(height);
    plan.content = cv::Rect(int(contentX), int(contentY), int(contentWidth), int(contentHeight));
    return plan;
}

namespace {

// The part of a plane that covers a rectangle of the frame.
cv::Rect PlaneRect(const PixFmtDescription& description, int plane, const cv::Rect& rect)
{
    if (plane == 0)
        return rect;
    // The left and top edges round down to the chroma sample that holds them. The size is then the
    // distance to the converted far edge, so it depends on where the rectangle lies, not just on
    // its length.
    const int x = rect.x >> description.chromaShiftX;
    const int y = rect.y >> description.chromaShiftY;
    const int right = static_cast<int>(description.PlaneWidth(plane, rect.x + rect.width));
    const int bottom = static_cast<int>(description.PlaneHeight(plane, rect.y + rect.height));
    // A sliver of the frame still yields one sample, because cv::resize refuses an empty matrix.
    return cv::Rect(x, y, std::max(1, right - x), std::max(1, bottom - y));
}

int Interpolation(std::uint32_t method, const cv::Size& from, const cv::Size& to)
{
    switch (method) {
    case 1:
        return cv::INTER_NEAREST;
    case 2:
        // Averaging needs both sides to shrink or stay. Going from 1920x1080 to 1280x1200 enlarges
        // one, so bicubic serves both directions.
        return to.width <= from.width && to.height <= from.height ? cv::INTER_AREA
                                                                  : cv::INTER_CUBIC;
    case 3:
        return cv::INTER_LANCZOS4;
    default:
        return cv::INTER_LINEAR;
    }
}

// to := from resized with the interpolation, in two passes that each run in stripes with a stop
// heard between them: along the rows (stripes of rows), then along the columns (stripes of
// columns). The interpolation is separable, so this is the one-pass resize but for the rounding
// of the pass between (within one level). False when stopped, to then partly written.
bool ResizeInStripes(const cv::Mat& from, cv::Mat& to, int interpolation, const StopPoll& stop)
{
    // About the taps of the widest kernel (eight, of Lanczos) per output value.
    constexpr double TAPS = 8.0;
    // Already at the final width but still at the source height, so each row of the first pass
    // depends on its own source row alone and stripes need no overlap.
    cv::Mat across(from.rows, to.cols, from.type());
    const int rows = StripeRows(double(to.cols) * from.channels() * TAPS, 1, from.rows);
    if (!ForEachStripe(from.rows, rows, stop, [&](int first, int last) {
            // A view into the shared buffer. As its size and type already match what cv::resize
            // produces, the call writes in place; a mismatch would make it allocate a new matrix
            // and the stripe would be lost.
            cv::Mat out = across.rowRange(first, last);
            cv::resize(from.rowRange(first, last), out, out.size(), 0, 0, interpolation);
        }))
        return false;
    // Now only the height changes, so columns are independent and the stripes are counted over
    // them.
    const int columns = StripeRows(double(to.rows) * from.channels() * TAPS, 1, to.cols);
    return ForEachStripe(to.cols, columns, stop, [&](int first, int last) {
        cv::Mat out = to.colRange(first, last);
        cv::resize(across.colRange(first, last), out, out.size(), 0, 0, interpolation);
    });
}

class Resizer final : public OneInputEffectT<SettingsResizer> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            const ResizePlan plan = PlanResize(m_settings, info);
            const bool whole = plan.source == cv::Rect(0, 0, info.width, info.height) &&
                               plan.content == cv::Rect(0, 0, info.width, info.height);
            // The rectangles alone are not enough: 1280x720 padded to 1280x722 lies at offset 0
            // and matches both, yet the output is taller.
            if (whole && plan.output == info)
                return;
            const SP<IDataVideo> result =
                NewFrame(frame->GetPixelFormat(), plan.output, m_settings.CLASS_ID);
            // Needed only where the picture leaves a margin; otherwise the planes overwrite the
            // whole frame anyway.
            if (plan.content != cv::Rect(0, 0, plan.output.width, plan.output.height))
                result->Fill(m_settings.GetPadColor());
            const auto method = static_cast<std::uint32_t>(m_settings.GetMethod());
            for (int plane = 0; plane < description.planes; ++plane) {
                if (CheckForStop())
                    return;
                const cv::Mat from =
                    PlaneMat(frame->GetPlane(plane))(PlaneRect(description, plane, plan.source));
                // Clipped to the plane, because rounding or the one-sample minimum could reach
                // past its edge, and OpenCV raises an error for a region outside its matrix.
                cv::Mat to = PlaneMat(result->GetPlane(plane))(
                    PlaneRect(description, plane, plan.content) &
                    cv::Rect(cv::Point(),
                             PlaneSize(description, plane, plan.output.width, plan.output.height)));
                // The method is chosen from the plane's own sizes, so chroma is judged separately
                // from luma.
                if (!ResizeInStripes(from, to, Interpolation(method, from.size(), to.size()),
                                     [this] { return CheckForStop(); }))
                    return;
            }
            // The new frame needs the source's timing before it takes the source's place.
            result->SetStart(frame->GetStart());
            result->SetDuration(frame->GetDuration());
            frame = result;
        });
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateResizer()
{
    return MakeSP<Resizer>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
