/*
 * Moves pixels between packed video frames and 8-bit OpenCV matrices by laying a matrix header
 * over plane 0 and reordering its bytes with mixChannels. Both directions look the format up
 * first, so an unsuitable one throws before any pixel is touched, and both take channel positions
 * from the description's byte offsets. ToEightBit stands apart: it lowers deeper matrices to the
 * depth the other functions work in.
 */
#include "Platform/Proc/Codec/FrameMat.h"

#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

namespace {

const PixFmtDescription& PackedDescription(PixFmt format)
{
    const PixFmtDescription* description = PixFmtDescription::Find(format);
    if (!description || description->IsPlanar())
        BOOST_THROW_EXCEPTION(AddStack(DataVideoException(
            "pixel format " + std::to_string(int(format)) + " has no packed image form")));
    return *description;
}

// Entry 0 is enough because PackedDescription has already refused planar formats.
int BytesPerPixel(const PixFmtDescription& description)
{
    return description.bytesPerPixel[0];
}

} // namespace

cv::Mat FrameToMat(const IDataVideo& frame)
{
    const PixFmtDescription& description = PackedDescription(frame.GetPixelFormat());
    const ConstPlaneView plane = frame.GetPlane(0);
    const int bytes = BytesPerPixel(description);
    // OpenCV only reads through the wrapper, so dropping const is safe.
    const cv::Mat source(plane.GetRows(), plane.GetWidth(), CV_8UC(bytes),
                         const_cast<std::uint8_t*>(plane.GetData()),
                         static_cast<std::size_t>(plane.GetPitch()));
    const int channels = description.HasAlpha() ? 4 : 3;
    // The offsets are byte positions inside one pixel, so this asks whether memory already reads
    // B, G, R and, where present, A.
    const bool inOpenCvOrder = description.offsetB == 0 && description.offsetG == 1 &&
                               description.offsetR == 2 &&
                               (!description.HasAlpha() || description.offsetA == 3);
    // A four-byte format without alpha has bytes 4 but channels 3, so it fails this test and is
    // copied below to lose its padding byte.
    if (bytes == 1 || (bytes == channels && inOpenCvOrder))
        return source;
    cv::Mat image(source.rows, source.cols, CV_8UC(channels));
    // Each pair is source channel, then destination channel. With R, G, B at offsets 0, 1, 2 the
    // list is 2 to 0, 1 to 1, 0 to 2, which swaps red and blue.
    std::vector<int> fromTo = {description.offsetB, 0, description.offsetG, 1,
                               description.offsetR, 2};
    if (description.HasAlpha()) {
        fromTo.push_back(description.offsetA);
        fromTo.push_back(3);
    }
    cv::mixChannels(&source, 1, &image, 1, fromTo.data(), fromTo.size() / 2);
    return image;
}

cv::Mat ComposeOver(const cv::Mat& bgra, const cv::Scalar& pad)
{
    cv::Mat bgr(bgra.rows, bgra.cols, CV_8UC3);
    for (int y = 0; y < bgra.rows; ++y) {
        const cv::Vec4b* in = bgra.ptr<cv::Vec4b>(y);
        cv::Vec3b* out = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bgra.cols; ++x) {
            const int alpha = in[x][3];
            // Adding 127 rounds the division to nearest. Colour 200 with alpha 128 over pad 255
            // gives (25600 + 32385 + 127) / 255 = 227; alpha 255 returns the colour and alpha 0
            // the pad.
            for (int c = 0; c < 3; ++c)
                out[x][c] = static_cast<std::uint8_t>(
                    (in[x][c] * alpha + int(pad[c]) * (255 - alpha) + 127) / 255);
        }
    }
    return bgr;
}

SP<IDataVideo> MatToFrame(const cv::Mat& image, PixFmt format, const cv::Scalar& pad)
{
    const PixFmtDescription& description = PackedDescription(format);
    const int bytes = BytesPerPixel(description);
    // This copies only the header. The conversions below change the channel count, so they
    // allocate new pixels and the caller's matrix stays as it was.
    cv::Mat colour = image;
    if (image.channels() == 4 && !description.HasAlpha())
        colour = ComposeOver(image, pad);
    if (bytes == 1 && colour.channels() != 1)
        cv::cvtColor(colour, colour, cv::COLOR_BGR2GRAY);
    if (bytes > 1 && colour.channels() == 1)
        cv::cvtColor(colour, colour, cv::COLOR_GRAY2BGR);

    const SP<IDataVideo> frame =
        DataVideoFF::Create(format, Conf::FrameInfo(image.cols, image.rows, 1, 1));
    frame->SetStart(0);
    frame->SetDuration(IDataVideo::DEFAULT_DURATION);
    const PlaneView plane = frame->GetPlane(0);
    cv::Mat target(plane.GetRows(), plane.GetWidth(), CV_8UC(bytes), plane.GetData(),
                   static_cast<std::size_t>(plane.GetPitch()));
    if (bytes == 1) {
        // copyTo writes into the frame's memory only when size and type already match; otherwise
        // it would allocate a new matrix and leave the frame unfilled.
        colour.copyTo(target);
        return frame;
    }
    // Padding and an alpha the source lacks read as opaque.
    target.setTo(cv::Scalar::all(255));
    std::vector<int> fromTo = {0, description.offsetB, 1, description.offsetG,
                               2, description.offsetR};
    if (description.HasAlpha() && colour.channels() == 4) {
        fromTo.push_back(3);
        fromTo.push_back(description.offsetA);
    }
    // Only the listed channels are written, so the 255 fill survives in every byte that no pair
    // names.
    cv::mixChannels(&colour, 1, &target, 1, fromTo.data(), fromTo.size() / 2);
    return frame;
}

cv::Mat ToEightBit(const cv::Mat& image)
{
    if (image.depth() == CV_8U)
        return image;
    // Each scale maps the depth's top value to 255, so 16-bit 25700 becomes 100. Floats are taken
    // as 0 to 1. convertTo rounds and saturates: 1.2 ends at 255 and negative samples at 0.
    double scale = 1.0;
    switch (image.depth()) {
    case CV_16U:
        scale = 255.0 / 65535.0;
        break;
    case CV_16S:
        scale = 255.0 / 32767.0;
        break;
    case CV_32F:
    case CV_64F:
        scale = 255.0;
        break;
    default:
        break;
    }
    cv::Mat converted;
    image.convertTo(converted, CV_8U, scale);
    return converted;
}

} // namespace Proc
} // namespace Kelvor
