// The colour and alpha effects: colour-space conversion, alpha extraction and insertion, the
// extra-alpha plane, grayscale and the blending of one frame over another.
#include "Platform/Core/ParallelFor.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/PixelConversion.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

void CopyTiming(const IDataVideo& from, IDataVideo& to)
{
    to.SetStart(from.GetStart());
    to.SetDuration(from.GetDuration());
}

// A new frame with the pixels of a packed four-byte frame and the bytes of alpha in its alpha
// position, in one pass: the result is a new frame because frames are shared between steps.
SP<IDataVideo> WithAlphaReplaced(const IDataVideo& frame, int alphaOffset, const IDataVideo& alpha)
{
    SP<IDataVideo> result = DataVideoFF::Create(frame.GetPixelFormat(), frame.GetFrameInfo());
    CopyTiming(frame, *result);
    const ConstPlaneView source = frame.GetPlane(0);
    const ConstPlaneView alphaPlane = alpha.GetPlane(0);
    const PlaneView target = result->GetPlane(0);
    const std::int32_t width = source.GetWidth();
    for (std::int32_t y = 0; y < source.GetRows(); ++y) {
        const std::uint8_t* in = source.GetData() + y * source.GetPitch();
        const std::uint8_t* a = alphaPlane.GetData() + y * alphaPlane.GetPitch();
        std::uint8_t* out = target.GetData() + y * target.GetPitch();
        std::memcpy(out, in, std::size_t(width) * 4);
        for (std::int32_t x = 0; x < width; ++x)
            out[4 * x + alphaOffset] = a[x];
    }
    return result;
}

// SecondFlag and ThirdFlag carry no meaning for the formats of this layer and are ignored.
class ColorspaceConverter final : public OneInputEffectT<SettingsColorspaceConverter> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& source = DescribeFrame(frame, m_settings.CLASS_ID);
            const bool keepAlpha = m_settings.GetHasAlpha();
            const PixFmt target =
                ChooseTargetFormat(frame->GetPixelFormat(), keepAlpha, m_settings.GetPixelFormats(),
                                   m_settings.CLASS_ID);
            if (target == frame->GetPixelFormat() && (keepAlpha || !source.HasAlpha()))
                return;
            const Color pad(m_settings.GetPadRed(), m_settings.GetPadGreen(),
                            m_settings.GetPadBlue(), 255);
            frame = ConvertPixelFormat(*frame, target, keepAlpha, pad, m_settings.CLASS_ID);
        });
    }
};

// A one-plane GRAY8 frame of the frame's alpha bytes.
SP<IDataVideo> ExtractAlphaPlane(const IDataVideo& frame, const PixFmtDescription& description,
                                 const std::string& classId)
{
    const SP<IDataVideo> alpha = NewFrame(PIX_FMT_GRAY8, frame.GetFrameInfo(), classId);
    const cv::Mat source = PlaneMat(frame.GetPlane(0));
    const cv::Mat target = PlaneMat(alpha->GetPlane(0));
    const int pairs[] = {description.offsetA, 0};
    // In stripes of rows: the helpers keep the alpha of every frame an effect runs on.
    Core::ParallelFor(source.rows, 256, 0, [&](std::int64_t first, std::int64_t last) {
        const cv::Range rows(static_cast<int>(first), static_cast<int>(last));
        const cv::Mat in = source.rowRange(rows);
        cv::Mat out = target.rowRange(rows);
        cv::mixChannels(&in, 1, &out, 1, pairs, 1);
    });
    CopyTiming(frame, *alpha);
    return alpha;
}

// Replaces the frame by its alpha plane, or by null when its format has no alpha.
class AlphaExtractor final : public OneInputEffectT<SettingsEffectAlphaExtractor> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            frame = description.HasAlpha()
                        ? ExtractAlphaPlane(*frame, description, m_settings.CLASS_ID)
                        : SP<IDataVideo>();
        });
    }
};

// The format with alpha that keeps a format's byte order where there is one.
PixFmt WithAlpha(PixFmt format)
{
    switch (format) {
    case PIX_FMT_RGB24:
    case PIX_FMT_RGBX:
        return PIX_FMT_RGBA;
    case PIX_FMT_XRGB:
        return PIX_FMT_ARGB;
    case PIX_FMT_XBGR:
        return PIX_FMT_ABGR;
    default:
        return PIX_FMT_BGRA;
    }
}

// The second input, a GRAY8 frame of the first's size, becomes the first's alpha. A first frame
// without alpha is converted to the alpha format of its byte order first.
class AlphaInserter final : public TwoInputEffectT<SettingsEffectAlphaInserter> {
public:
    void Process(SP<IDataVideo>& first, SP<const IDataVideo> second) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(first, m_settings.CLASS_ID);
            DescribeFrame(second, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = first->GetFrameInfo();
            const Conf::FrameInfo& alphaInfo = second->GetFrameInfo();
            if (second->GetPixelFormat() != PIX_FMT_GRAY8)
                Fail("the alpha frame must be GRAY8");
            if (alphaInfo.width != info.width || alphaInfo.height != info.height) {
                std::ostringstream text;
                text << "the alpha frame is " << alphaInfo.width << "x" << alphaInfo.height
                     << ", the frame " << info.width << "x" << info.height;
                Fail(text.str());
            }
            if (description.HasAlpha() && description.bytesPerPixel[0] == 4) {
                first = WithAlphaReplaced(*first, description.offsetA, *second);
                return;
            }
            const SP<IDataVideo> result =
                description.HasAlpha()
                    ? first->Copy(IDataVideo::COPY_DEEP)
                    : ConvertPixelFormat(*first, WithAlpha(first->GetPixelFormat()), true,
                                         Color(0, 0, 0, 255), m_settings.CLASS_ID);
            const int offset = PixFmtDescription::Find(result->GetPixelFormat())->offsetA;
            const cv::Mat alpha = PlaneMat(second->GetPlane(0));
            cv::Mat target = PlaneMat(result->GetPlane(0));
            const int pairs[] = {0, offset};
            cv::mixChannels(&alpha, 1, &target, 1, pairs, 1);
            first = result;
        });
    }
};

// The alpha that accompanies a picture of PixelFormat as a plane of its own: the frame's alpha
// channel, the bytes of a GRAY8 frame (a mask is its own alpha), else opaque 255. For a planar
// PixelFormat the plane has the size of that format's second plane; otherwise the frame's size.
class ExtraAlphaExtractor final : public OneInputEffectT<SettingsEffectExtraAlphaExtractor> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            cv::Mat alpha(info.height, info.width, CV_8UC1, cv::Scalar(255));
            const cv::Mat source = PlaneMat(frame->GetPlane(0));
            if (description.HasAlpha()) {
                const int pairs[] = {description.offsetA, 0};
                cv::mixChannels(&source, 1, &alpha, 1, pairs, 1);
            } else if (frame->GetPixelFormat() == PIX_FMT_GRAY8) {
                source.copyTo(alpha);
            }
            Conf::FrameInfo outInfo = info;
            const unsigned int companion = m_settings.GetPixelFormat();
            if (companion != 0xFFFFFFFFu) {
                const PixFmtDescription& format =
                    DescribeFormat(static_cast<PixFmt>(companion), m_settings.CLASS_ID);
                if (format.IsPlanar()) {
                    const cv::Size size = PlaneSize(format, 1, info.width, info.height);
                    outInfo.width = size.width;
                    outInfo.height = size.height;
                }
            }
            const SP<IDataVideo> result = NewFrame(PIX_FMT_GRAY8, outInfo, m_settings.CLASS_ID);
            cv::Mat target = PlaneMat(result->GetPlane(0));
            if (target.size() == alpha.size())
                alpha.copyTo(target);
            else
                cv::resize(alpha, target, target.size(), 0, 0, cv::INTER_AREA);
            CopyTiming(*frame, *result);
            frame = result;
        });
    }
};

// Method 0 leaves the frame; 2 averages the channels, 3 takes the lightness (max + min) / 2,
// any other the BT.601 luma. The format stays; alpha is kept.
class Grayscale final : public OneInputEffectT<SettingsEffectGrayscale> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            DescribeFrame(frame, m_settings.CLASS_ID);
            const auto method = static_cast<std::uint32_t>(m_settings.GetMethod());
            if (method == 0 || frame->GetPixelFormat() == PIX_FMT_GRAY8)
                return;
            cv::Mat rgba = ToRgba(*frame);
            for (int y = 0; y < rgba.rows; ++y) {
                auto* row = rgba.ptr<cv::Vec4b>(y);
                for (int x = 0; x < rgba.cols; ++x) {
                    const int r = row[x][0], g = row[x][1], b = row[x][2];
                    int gray;
                    if (method == 2)
                        gray = (r + g + b + 1) / 3;
                    else if (method == 3)
                        gray = (std::max({r, g, b}) + std::min({r, g, b}) + 1) / 2;
                    else
                        gray = (19595 * r + 38470 * g + 7471 * b + (1 << 15)) >> 16;
                    row[x][0] = row[x][1] = row[x][2] = static_cast<std::uint8_t>(gray);
                }
            }
            const SP<IDataVideo> result =
                NewFrame(frame->GetPixelFormat(), frame->GetFrameInfo(), m_settings.CLASS_ID);
            FromRgba(rgba, *result);
            CopyTiming(*frame, *result);
            frame = result;
        });
    }
};

// Blends byte rows of one plane: every byte by the weight alone.
void BlendUniform(const cv::Mat& over, cv::Mat under, int weight)
{
    cv::addWeighted(over, weight / 255.0, under, (255 - weight) / 255.0, 0.0, under);
}

// The second frame is laid over the first with its top-left corner at (PositionX, PositionY);
// what falls outside the first is dropped. Alpha is the weight from 0 (first unchanged) to 255.
// For formats with alpha, each pixel is also weighted by the second's own alpha: BlendAlphaMode
// 1 composes the alphas ("over"), BlendAlphaMode 0 keeps the first's alpha (a foreground drawn
// into a picture leaves the picture's transparency as it was); any other mode, and every format
// without alpha, weights all bytes alike. A second frame that is the first's format with alpha
// added (BGRA over BGR24) is weighted by its alpha in every mode, and the first keeps its
// format. Neither input is written: the result is always a new frame.
class ImageBlender final : public TwoInputEffectT<SettingsEffectImageBlender> {
public:
    void Process(SP<IDataVideo>& first, SP<const IDataVideo> second) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(first, m_settings.CLASS_ID);
            const PixFmtDescription& overDescription = DescribeFrame(second, m_settings.CLASS_ID);
            const int weight = std::min(255, std::max(0, m_settings.GetAlpha()));
            if (IsAlphaFormOf(overDescription, description)) {
                const SP<IDataVideo> result = first->Copy(IDataVideo::COPY_DEEP);
                BlendOverOpaque(PlaneMat(second->GetPlane(0)), PlaneMat(result->GetPlane(0)),
                                overDescription, description, weight);
                first = result;
                return;
            }
            if (first->GetPixelFormat() != second->GetPixelFormat())
                Fail(std::string("the frames differ in pixel format (") + description.name +
                     " and " + overDescription.name + ")");
            const SP<IDataVideo> result = first->Copy(IDataVideo::COPY_DEEP);
            const auto mode = static_cast<std::uint32_t>(m_settings.GetBlendAlphaMode());
            const bool perPixel = description.HasAlpha() && (mode == 0 || mode == 1);
            for (int plane = 0; plane < description.planes; ++plane) {
                const int shiftX = plane == 0 ? 0 : description.chromaShiftX;
                const int shiftY = plane == 0 ? 0 : description.chromaShiftY;
                BlendPlane(PlaneMat(second->GetPlane(plane)), PlaneMat(result->GetPlane(plane)),
                           m_settings.GetPositionX() >> shiftX, m_settings.GetPositionY() >> shiftY,
                           weight, perPixel ? description.offsetA : -1, mode == 1);
            }
            first = result;
        });
    }

private:
    // An overlay may carry alpha that the picture does not have (an opaque picture mixed with a
    // weighted overlay): the colour bytes must then sit where the picture's do.
    static bool IsAlphaFormOf(const PixFmtDescription& over, const PixFmtDescription& under)
    {
        return over.HasAlpha() && !under.HasAlpha() && over.planes == 1 && under.planes == 1 &&
               over.offsetR == under.offsetR && over.offsetG == under.offsetG &&
               over.offsetB == under.offsetB;
    }

    // Weights each pixel by the overlay's alpha; the picture stays without alpha.
    void BlendOverOpaque(const cv::Mat& over, const cv::Mat& under,
                         const PixFmtDescription& overDescription,
                         const PixFmtDescription& description, int weight) const
    {
        const cv::Rect placed(m_settings.GetPositionX(), m_settings.GetPositionY(), over.cols,
                              over.rows);
        const cv::Rect overlap = placed & cv::Rect(0, 0, under.cols, under.rows);
        if (overlap.empty() || weight == 0)
            return;
        const cv::Mat top = over(overlap - placed.tl());
        cv::Mat bottom = under(overlap);
        const int overChannels = overDescription.bytesPerPixel[0];
        const int channels = description.bytesPerPixel[0];
        const int colour[] = {description.offsetR, description.offsetG, description.offsetB};
        ForEachRowStripe(top.rows, [&](int row) {
            const std::uint8_t* from = top.ptr<std::uint8_t>(row);
            std::uint8_t* to = bottom.ptr<std::uint8_t>(row);
            for (int column = 0; column < top.cols;
                 ++column, from += overChannels, to += channels) {
                const int alpha = (from[overDescription.offsetA] * weight + 127) / 255;
                for (const int c : colour)
                    to[c] = static_cast<std::uint8_t>(
                        (from[c] * alpha + to[c] * (255 - alpha) + 127) / 255);
            }
        });
    }

    // alphaOffset < 0: every byte by the weight; else each pixel by its alpha as well, composing
    // the alphas when composeAlpha is set and keeping the under frame's otherwise.
    static void BlendPlane(const cv::Mat& over, const cv::Mat& under, int x, int y, int weight,
                           int alphaOffset, bool composeAlpha)
    {
        const cv::Rect placed(x, y, over.cols, over.rows);
        const cv::Rect overlap = placed & cv::Rect(0, 0, under.cols, under.rows);
        if (overlap.empty() || weight == 0)
            return;
        const cv::Mat top = over(overlap - placed.tl());
        cv::Mat bottom = under(overlap);
        if (alphaOffset < 0) {
            BlendUniform(top, bottom, weight);
            return;
        }
        const int channels = top.channels();
        ForEachRowStripe(top.rows, [&](int row) {
            const std::uint8_t* from = top.ptr<std::uint8_t>(row);
            std::uint8_t* to = bottom.ptr<std::uint8_t>(row);
            for (int column = 0; column < top.cols; ++column, from += channels, to += channels) {
                const int alpha = (from[alphaOffset] * weight + 127) / 255;
                for (int c = 0; c < channels; ++c) {
                    if (c == alphaOffset) {
                        if (composeAlpha)
                            to[c] = static_cast<std::uint8_t>(alpha +
                                                              (to[c] * (255 - alpha) + 127) / 255);
                    } else {
                        to[c] = static_cast<std::uint8_t>(
                            (from[c] * alpha + to[c] * (255 - alpha) + 127) / 255);
                    }
                }
            }
        });
    }

    // Rows are blended independently, so stripes of them run side by side.
    template <class RowBody>
    static void ForEachRowStripe(int rows, const RowBody& body)
    {
        Core::ParallelFor(rows, 256, 0, [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t row = first; row < last; ++row)
                body(static_cast<int>(row));
        });
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateColorspaceConverter()
{
    return MakeSP<ColorspaceConverter>();
}
SP<IOneInputEffectVideo> CreateAlphaExtractor()
{
    return MakeSP<AlphaExtractor>();
}
SP<ITwoInputEffectVideo> CreateAlphaInserter()
{
    return MakeSP<AlphaInserter>();
}
SP<IOneInputEffectVideo> CreateExtraAlphaExtractor()
{
    return MakeSP<ExtraAlphaExtractor>();
}
SP<ITwoInputEffectVideo> CreateImageBlender()
{
    return MakeSP<ImageBlender>();
}
SP<IOneInputEffectVideo> CreateGrayscale()
{
    return MakeSP<Grayscale>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
