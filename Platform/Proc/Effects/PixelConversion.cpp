/*
 * Converts frames between pixel formats, with four bytes per pixel in red, green, blue, alpha
 * order as the common middle form. The general path reads the source into a matrix of that form,
 * blends it over the padding colour where alpha must go, and writes the matrix into a new frame.
 * Two shortcuts skip the middle form when nothing has to be blended: a deep copy for equal
 * formats, and a byte shuffle between packed four-byte formats. No state is kept between calls;
 * the choice of a target from a list is a separate step made beforehand.
 */
#include "Platform/Proc/Effects/PixelConversion.h"

#include "Platform/Core/ParallelFor.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

std::uint8_t ClampByte(double value)
{
    // Clamping comes before the cast, since a rounded 256 or -1 would wrap to 0 or 255 in a byte.
    return static_cast<std::uint8_t>(std::lround(std::min(255.0, std::max(0.0, value))));
}

std::uint8_t ClampByte(std::int64_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A channel the format lacks reads from the red offset: GRAY8 keeps its one byte there.
int OffsetOr(std::int8_t offset, std::int8_t fallback)
{
    return offset == PixFmtDescription::NO_CHANNEL ? fallback : offset;
}

void YuvToRgba(const IDataVideo& frame, cv::Mat& rgba)
{
    const ConstPlaneView luma = frame.GetPlane(0);
    const ConstPlaneView blue = frame.GetPlane(1);
    const ConstPlaneView red = frame.GetPlane(2);
    for (int y = 0; y < rgba.rows; ++y) {
        const std::uint8_t* lumaRow = luma.GetData() + y * luma.GetPitch();
        const std::uint8_t* uRow = blue.GetData() + (y >> 1) * blue.GetPitch();
        const std::uint8_t* vRow = red.GetData() + (y >> 1) * red.GetPitch();
        auto* out = rgba.ptr<cv::Vec4b>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            // Chroma is stored around 128, so U = V = 128 gives grey. With Y = 100, U = 128, V =
            // 228, v is 100 and the pixel becomes 240, 29, 100.
            const double l = lumaRow[x];
            const double u = uRow[x >> 1] - 128.0;
            const double v = vRow[x >> 1] - 128.0;
            out[x] = cv::Vec4b(ClampByte(l + 1.402 * v), ClampByte(l - 0.344136 * u - 0.714136 * v),
                               ClampByte(l + 1.772 * u), 255);
        }
    }
}

// The fixed-point constants are those of IDataVideo::Fill, so a filled frame and a converted
// one agree byte for byte.
void RgbaToYuv(const cv::Mat& rgba, IDataVideo& frame)
{
    const PlaneView luma = frame.GetPlane(0);
    const PlaneView blue = frame.GetPlane(1);
    const PlaneView red = frame.GetPlane(2);
    const std::int64_t half = 1 << 15;
    // Chroma is shifted up by 128 and rounded with one unit less than a half. Pure blue then sums
    // to 16777215, which shifts down to 255; with the full half it would reach 256 and lean on the
    // clamp.
    const std::int64_t chromaBias = (std::int64_t(128) << 16) + half - 1;
    for (int y = 0; y < rgba.rows; ++y) {
        const auto* in = rgba.ptr<cv::Vec4b>(y);
        std::uint8_t* out = luma.GetData() + y * luma.GetPitch();
        // The three luma weights add up to 65536, so white stays exactly 255 and a grey pixel
        // keeps its value.
        for (int x = 0; x < rgba.cols; ++x)
            out[x] =
                ClampByte((19595 * in[x][0] + 38470 * in[x][1] + 7471 * in[x][2] + half) >> 16);
    }
    for (int cy = 0; cy < blue.GetHeight(); ++cy) {
        for (int cx = 0; cx < blue.GetWidth(); ++cx) {
            std::int64_t sum[3] = {0, 0, 0};
            int count = 0;
            // The upper bounds cut blocks at an odd edge: in a picture 5 pixels wide, chroma
            // column 2 averages pixel column 4 alone. Each block must still hold at least one
            // pixel, because count is the divisor below.
            for (int y = 2 * cy; y < std::min(rgba.rows, 2 * cy + 2); ++y)
                for (int x = 2 * cx; x < std::min(rgba.cols, 2 * cx + 2); ++x) {
                    const cv::Vec4b& pixel = rgba.at<cv::Vec4b>(y, x);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += pixel[c];
                    ++count;
                }
            // Adding half the count rounds the mean to nearest: a sum of 10 over 4 pixels gives 3,
            // not 2.
            const std::int64_t r = (sum[0] + count / 2) / count;
            const std::int64_t g = (sum[1] + count / 2) / count;
            const std::int64_t b = (sum[2] + count / 2) / count;
            // In both chroma rows the weights add up to zero, so equal r, g and b give 128
            // whatever their brightness.
            blue.GetData()[cy * blue.GetPitch() + cx] =
                ClampByte((-11059 * r - 21709 * g + 32768 * b + chromaBias) >> 16);
            red.GetData()[cy * red.GetPitch() + cx] =
                ClampByte((32768 * r - 27439 * g - 5329 * b + chromaBias) >> 16);
        }
    }
}

// The three colour offsets must exist because the shuffle indexes its table by them. Alpha is not
// required, which lets formats with an unused fourth byte qualify.
bool IsPackedFourBytes(const PixFmtDescription& description)
{
    return !description.IsPlanar() && description.planes == 1 &&
           description.bytesPerPixel[0] == 4 &&
           description.offsetR != PixFmtDescription::NO_CHANNEL &&
           description.offsetG != PixFmtDescription::NO_CHANNEL &&
           description.offsetB != PixFmtDescription::NO_CHANNEL;
}

// Between two packed four-byte formats without composing: each pixel's bytes moved to their
// places in one pass over stripes of rows, where the general path goes through an RGBA copy
// twice. A missing alpha (and an X byte) reads 255, as on the general path.
void ShuffleFourBytes(const IDataVideo& source, const PixFmtDescription& from, IDataVideo& target,
                      const PixFmtDescription& to)
{
    // Entry k names the source byte that lands in target byte k; -1 marks a byte to be filled with
    // 255. From R, G, B, A to B, G, R, A the table is {2, 1, 0, 3}, and the word 0x44332211
    // becomes 0x44112233.
    int sourceByte[4] = {-1, -1, -1, -1};
    sourceByte[to.offsetR] = from.offsetR;
    sourceByte[to.offsetG] = from.offsetG;
    sourceByte[to.offsetB] = from.offsetB;
    if (to.offsetA != PixFmtDescription::NO_CHANNEL && from.HasAlpha())
        sourceByte[to.offsetA] = from.offsetA;
    // Little-endian words: byte k of a pixel is bits 8k to 8k + 7.
    std::uint32_t shift[4];
    std::uint32_t opaque = 0;
    for (int k = 0; k < 4; ++k) {
        // A byte without a source gets shift 0 to keep the shift valid; its zero mask in keep
        // discards what was read, and opaque then sets it to 255.
        shift[k] = sourceByte[k] < 0 ? 0 : std::uint32_t(sourceByte[k]) * 8;
        if (sourceByte[k] < 0)
            opaque |= 0xFFu << (8 * k);
    }
    const std::uint32_t keep[4] = {sourceByte[0] < 0 ? 0u : 0xFFu, sourceByte[1] < 0 ? 0u : 0xFFu,
                                   sourceByte[2] < 0 ? 0u : 0xFFu, sourceByte[3] < 0 ? 0u : 0xFFu};
    const ConstPlaneView in = source.GetPlane(0);
    const PlaneView out = target.GetPlane(0);
    const std::int32_t width = in.GetWidth();
    Core::ParallelFor(in.GetRows(), 64, 0, [&](std::int64_t first, std::int64_t last) {
        // Each range has its own buffer, so ranges running at once do not share one. Copying rows
        // through it also spares the planes from having to be aligned for 32-bit access, and
        // leaves the padding after each row alone.
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        for (std::int64_t y = first; y < last; ++y) {
            std::memcpy(row.data(), in.GetData() + y * in.GetPitch(), std::size_t(width) * 4);
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t w = row[std::size_t(x)];
                row[std::size_t(x)] =
                    (((w >> shift[0]) & keep[0]) | (((w >> shift[1]) & keep[1]) << 8) |
                     (((w >> shift[2]) & keep[2]) << 16) | (((w >> shift[3]) & keep[3]) << 24)) |
                    opaque;
            }
            std::memcpy(out.GetData() + y * out.GetPitch(), row.data(), std::size_t(width) * 4);
        }
    });
}

} // namespace

cv::Mat ToRgba(const IDataVideo& frame)
{
    const PixFmtDescription& description = DescribeFormat(frame.GetPixelFormat(), "ToRgba");
    const Conf::FrameInfo& info = frame.GetFrameInfo();
    // The initial alpha of 255 matters: mixChannels leaves a channel without a pair as it was, so
    // formats without alpha come out opaque.
    cv::Mat rgba(info.height, info.width, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    if (description.IsPlanar()) {
        YuvToRgba(frame, rgba);
        return rgba;
    }
    const cv::Mat source = PlaneMat(frame.GetPlane(0));
    const int red = description.offsetR;
    // For GRAY8 all three pairs read the same byte, which spreads the grey value over red, green
    // and blue.
    std::vector<int> pairs = {
        red, 0, OffsetOr(description.offsetG, red), 1, OffsetOr(description.offsetB, red), 2};
    if (description.HasAlpha()) {
        pairs.push_back(description.offsetA);
        pairs.push_back(3);
    }
    cv::mixChannels(&source, 1, &rgba, 1, pairs.data(), pairs.size() / 2);
    return rgba;
}

void FromRgba(const cv::Mat& rgba, IDataVideo& target)
{
    const PixFmtDescription& description = DescribeFormat(target.GetPixelFormat(), "FromRgba");
    if (description.IsPlanar()) {
        RgbaToYuv(rgba, target);
        return;
    }
    cv::Mat plane = PlaneMat(target.GetPlane(0));
    if (target.GetPixelFormat() == PIX_FMT_GRAY8) {
        // The matrix must have the frame's size: cvtColor reallocates a destination that does not
        // fit, and the result would then miss the frame's memory.
        cv::cvtColor(rgba, plane, cv::COLOR_RGBA2GRAY);
        return;
    }
    std::vector<int> pairs = {0, description.offsetR, 1, description.offsetG,
                              2, description.offsetB};
    if (description.HasAlpha()) {
        pairs.push_back(3);
        pairs.push_back(description.offsetA);
    } else if (description.offsetA != PixFmtDescription::NO_CHANNEL) {
        // Filling has to precede the channel copy, which then overwrites the colour bytes and
        // leaves the fourth at 255.
        target.Fill(Color(0, 0, 0, 255)); // the X byte reads as opaque
    }
    cv::mixChannels(&rgba, 1, &plane, 1, pairs.data(), pairs.size() / 2);
}

void ComposeOver(cv::Mat& rgba, const Color& pad)
{
    const int padding[3] = {pad.R(), pad.G(), pad.B()};
    for (int y = 0; y < rgba.rows; ++y) {
        auto* row = rgba.ptr<cv::Vec4b>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            const int alpha = row[x][3];
            if (alpha == 255)
                continue;
            // Colour is taken as not premultiplied, and 127 rounds the division to nearest: 200 at
            // alpha 128 over a padding of 50 gives 32077 / 255 = 125. Alpha 0 yields the padding
            // itself.
            for (int c = 0; c < 3; ++c)
                row[x][c] = static_cast<std::uint8_t>(
                    (row[x][c] * alpha + padding[c] * (255 - alpha) + 127) / 255);
            row[x][3] = 255;
        }
    }
}

SP<IDataVideo> ConvertPixelFormat(const IDataVideo& source, PixFmt target, bool keepAlpha,
                                  const Color& pad, const std::string& classId)
{
    const PixFmtDescription& from = DescribeFormat(source.GetPixelFormat(), classId);
    const PixFmtDescription& to = DescribeFormat(target, classId);
    // Equal formats can still need composing: a source with alpha and keepAlpha false must come
    // out opaque, so it passes both shortcuts and takes the general path.
    const bool compose = from.HasAlpha() && (!keepAlpha || !to.HasAlpha());
    if (source.GetPixelFormat() == target && !compose)
        return source.Copy(IDataVideo::COPY_DEEP);
    if (!compose && IsPackedFourBytes(from) && IsPackedFourBytes(to)) {
        const SP<IDataVideo> result = NewFrame(target, source.GetFrameInfo(), classId);
        ShuffleFourBytes(source, from, *result, to);
        result->SetStart(source.GetStart());
        result->SetDuration(source.GetDuration());
        return result;
    }
    // ToRgba returns a matrix of its own, so composing in place leaves the source frame untouched.
    cv::Mat rgba = ToRgba(source);
    if (compose)
        ComposeOver(rgba, pad);
    const SP<IDataVideo> result = NewFrame(target, source.GetFrameInfo(), classId);
    FromRgba(rgba, *result);
    result->SetStart(source.GetStart());
    result->SetDuration(source.GetDuration());
    return result;
}

PixFmt ChooseTargetFormat(PixFmt source, bool keepAlpha, const std::vector<PixFmt>& targets,
                          const std::string& classId)
{
    if (targets.empty())
        Fail(classId, "no target pixel format is given");
    // The whole list is checked before any choice, so an unknown format fails even when an earlier
    // entry would have been picked, and the lookup further down can be dereferenced.
    for (PixFmt target : targets)
        DescribeFormat(target, classId);
    // A listed source format wins even if its alpha is not to be kept; ConvertPixelFormat then
    // composes within that format.
    if (std::find(targets.begin(), targets.end(), source) != targets.end())
        return source;
    const bool wantAlpha = keepAlpha && DescribeFormat(source, classId).HasAlpha();
    for (PixFmt target : targets)
        if (PixFmtDescription::Find(target)->HasAlpha() == wantAlpha)
            return target;
    // No entry has the wanted alpha. Conversion to this one either composes the alpha away or
    // supplies 255.
    return targets.front();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
