// The effects that change a frame's geometry: crop, rotation by any angle, quarter turns,
// mirroring and padding. Each works plane by plane, so subsampled formats keep their layout,
// and hands back a new frame: the input may be shared with others.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/SettingsAccess.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

constexpr std::int64_t LARGEST_SIDE = std::int64_t(1) << 30;

void CopyTiming(const IDataVideo& from, IDataVideo& to)
{
    to.SetStart(from.GetStart());
    to.SetDuration(from.GetDuration());
}

// X and Y are the top-left corner; the rectangle must lie inside the frame and not be empty.
class Crop final : public OneInputEffectT<SettingsEffectCrop> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            DescribeFrame(frame, m_settings.CLASS_ID);
            const CropValues crop = ReadCrop(m_settings);
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            const bool inside = crop.width > 0 && crop.height > 0 &&
                                std::int64_t(crop.x) + crop.width <= info.width &&
                                std::int64_t(crop.y) + crop.height <= info.height;
            if (!inside) {
                std::ostringstream text;
                text << "the crop " << crop.width << "x" << crop.height << " at (" << crop.x << ", "
                     << crop.y << ") does not lie inside the " << info.width << "x" << info.height
                     << " frame";
                Fail(text.str());
            }
            if (crop.x == 0 && crop.y == 0 && std::int64_t(crop.width) == info.width &&
                std::int64_t(crop.height) == info.height)
                return;
            const SP<IDataVideo> view = frame->Copy(IDataVideo::COPY_SHARED);
            try {
                view->Crop(int(crop.x), int(crop.y), int(crop.width), int(crop.height));
            } catch (const DataVideoException& error) {
                Fail(error.GetDescription());
            }
            frame = view->Copy(IDataVideo::COPY_DEEP);
        });
    }
};

// A clockwise turn by QuarterTurns x 90 degrees; negative counts turn the other way.
class Transpose final : public OneInputEffectT<SettingsEffectTranspose> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const int turns = (m_settings.GetQuarterTurns() % 4 + 4) % 4;
            if (turns == 0)
                return;
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            Conf::FrameInfo turned = info;
            if (turns % 2 != 0) {
                std::swap(turned.width, turned.height);
                std::swap(turned.aspectX, turned.aspectY);
            }
            const int code = turns == 1   ? cv::ROTATE_90_CLOCKWISE
                             : turns == 2 ? cv::ROTATE_180
                                          : cv::ROTATE_90_COUNTERCLOCKWISE;
            const SP<IDataVideo> result =
                NewFrame(frame->GetPixelFormat(), turned, m_settings.CLASS_ID);
            for (int plane = 0; plane < description.planes; ++plane) {
                cv::Mat to = PlaneMat(result->GetPlane(plane));
                cv::rotate(PlaneMat(frame->GetPlane(plane)), to, code);
            }
            CopyTiming(*frame, *result);
            frame = result;
        });
    }
};

// HorizontalFlip mirrors left and right, VerticalFlip top and bottom.
class Flip final : public OneInputEffectT<SettingsEffectFlip> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const FlipValues flip = ReadFlip(m_settings);
            if (!flip.horizontal && !flip.vertical)
                return;
            const int code = flip.horizontal && flip.vertical ? -1 : flip.horizontal ? 1 : 0;
            const SP<IDataVideo> result = frame->Copy(IDataVideo::COPY_DEEP);
            for (int plane = 0; plane < description.planes; ++plane) {
                cv::Mat to = PlaneMat(result->GetPlane(plane));
                cv::flip(PlaneMat(frame->GetPlane(plane)), to, code);
            }
            frame = result;
        });
    }
};

// Angle is in degrees, clockwise on screen like the quarter turns. OutputSizeMode 0 keeps the
// frame's size, 1 makes it Width x Height (a side of 0 keeps the frame's), 2 the largest
// rectangle of the frame's proportions that the turned picture covers, 3 the smallest that
// covers all of it. Uncovered pixels take Color; Bilinear chooses the interpolation.
class Rotate final : public OneInputEffectT<SettingsEffectRotate> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            const double angle = m_settings.GetAngle();
            if (!std::isfinite(angle))
                Fail("the angle is not a number");
            Conf::FrameInfo turned = info;
            const cv::Size size = OutputSize(info);
            turned.width = size.width;
            turned.height = size.height;
            if (std::fmod(angle, 360.0) == 0.0 && turned == info)
                return;
            const SP<IDataVideo> result =
                NewFrame(frame->GetPixelFormat(), turned, m_settings.CLASS_ID);
            const auto colors = PlaneColors(frame->GetPixelFormat(), m_settings.GetColor());
            const int interpolation =
                m_settings.GetBilinear() ? cv::INTER_LINEAR : cv::INTER_NEAREST;
            for (int plane = 0; plane < description.planes; ++plane) {
                if (CheckForStop())
                    return;
                const cv::Mat from = PlaneMat(frame->GetPlane(plane));
                cv::Mat to = PlaneMat(result->GetPlane(plane));
                // Centre to centre in the plane's own pixels: the angle is the same in every plane.
                cv::Mat turn = cv::getRotationMatrix2D(
                    cv::Point2f((from.cols - 1) / 2.0f, (from.rows - 1) / 2.0f), -angle, 1.0);
                turn.at<double>(0, 2) += (to.cols - from.cols) / 2.0;
                turn.at<double>(1, 2) += (to.rows - from.rows) / 2.0;
                cv::warpAffine(from, to, turn, to.size(), interpolation, cv::BORDER_CONSTANT,
                               colors[plane]);
            }
            CopyTiming(*frame, *result);
            frame = result;
        });
    }

private:
    cv::Size OutputSize(const Conf::FrameInfo& info) const
    {
        const double radians = m_settings.GetAngle() * CV_PI / 180.0;
        const double c = std::abs(std::cos(radians));
        const double s = std::abs(std::sin(radians));
        const double w = info.width;
        const double h = info.height;
        // The slack keeps exact quarter turns from gaining a pixel to rounding noise.
        const double slack = 1e-6;
        double width = w;
        double height = h;
        switch (static_cast<std::uint32_t>(m_settings.GetOutputSizeMode())) {
        case 1:
            width = m_settings.GetWidth() > 0 ? m_settings.GetWidth() : w;
            height = m_settings.GetHeight() > 0 ? m_settings.GetHeight() : h;
            break;
        case 2: {
            const double scale = std::min(w / (w * c + h * s), h / (w * s + h * c));
            width = std::floor(w * scale + slack);
            height = std::floor(h * scale + slack);
            break;
        }
        case 3:
            width = std::ceil(w * c + h * s - slack);
            height = std::ceil(w * s + h * c - slack);
            break;
        default:
            break;
        }
        if (width > double(LARGEST_SIDE) || height > double(LARGEST_SIDE))
            Fail("the rotated frame is too large");
        return cv::Size(std::max(1, int(width)), std::max(1, int(height)));
    }
};

// Pads holds the margins added on each side. Mode 1 repeats the edge pixels, 2 fills with
// zero (transparent black), 3 mirrors the picture; any other mode fills with opaque black.
class Pad final : public OneInputEffectT<SettingsEffectPad> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const CropInfo& pads = m_settings.GetPads();
            if (pads.left == 0 && pads.right == 0 && pads.top == 0 && pads.bottom == 0)
                return;
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            const std::int64_t width = std::int64_t(info.width) + pads.left + pads.right;
            const std::int64_t height = std::int64_t(info.height) + pads.top + pads.bottom;
            if (width > LARGEST_SIDE || height > LARGEST_SIDE)
                Fail("the padded frame is too large");
            Conf::FrameInfo padded = info;
            padded.width = std::int32_t(width);
            padded.height = std::int32_t(height);
            const SP<IDataVideo> result =
                NewFrame(frame->GetPixelFormat(), padded, m_settings.CLASS_ID);
            const auto mode = m_settings.GetMode();
            const int border = mode == 1   ? cv::BORDER_REPLICATE
                               : mode == 3 ? cv::BORDER_REFLECT
                                           : cv::BORDER_CONSTANT;
            const auto colors = PlaneColors(frame->GetPixelFormat(),
                                            mode == 2 ? Color(0, 0, 0, 0) : Color(0, 0, 0, 255));
            for (int plane = 0; plane < description.planes; ++plane) {
                const int shiftX = plane == 0 ? 0 : description.chromaShiftX;
                const int shiftY = plane == 0 ? 0 : description.chromaShiftY;
                const cv::Mat from = PlaneMat(frame->GetPlane(plane));
                cv::Mat to = PlaneMat(result->GetPlane(plane));
                const int left = int(pads.left >> shiftX);
                const int top = int(pads.top >> shiftY);
                const int right = std::max(0, to.cols - from.cols - left);
                const int bottom = std::max(0, to.rows - from.rows - top);
                cv::copyMakeBorder(from, to, top, bottom, left, right, border, colors[plane]);
            }
            CopyTiming(*frame, *result);
            frame = result;
        });
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateCrop()
{
    return MakeSP<Crop>();
}
SP<IOneInputEffectVideo> CreateTranspose()
{
    return MakeSP<Transpose>();
}
SP<IOneInputEffectVideo> CreateFlip()
{
    return MakeSP<Flip>();
}
SP<IOneInputEffectVideo> CreateRotate()
{
    return MakeSP<Rotate>();
}
SP<IOneInputEffectVideo> CreatePad()
{
    return MakeSP<Pad>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
