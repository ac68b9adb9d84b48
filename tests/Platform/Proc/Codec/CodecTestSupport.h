// Small generated pictures and their expected OpenCV form, and a colour profile, shared by the
// codec, metadata, loader and save tests.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Proc/Codec/ImageDecoding.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {

// A colour of each pixel that differs in every channel across the picture; alpha runs through
// 0, 128 and 255 so that transparent, half and opaque pixels all occur.
inline cv::Vec4b PatternColour(int x, int y)
{
    static const std::uint8_t alphas[] = {0, 128, 255};
    return cv::Vec4b(static_cast<std::uint8_t>(10 + 20 * x),
                     static_cast<std::uint8_t>(200 - 15 * y),
                     static_cast<std::uint8_t>(7 * x + 11 * y), alphas[(x + y) % 3]);
}

// The pattern as OpenCV holds it: BGRA, or BGR when the picture has no alpha.
inline cv::Mat PatternMat(int width, int height, bool alpha)
{
    cv::Mat image(height, width, alpha ? CV_8UC4 : CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const cv::Vec4b c = PatternColour(x, y);
            if (alpha)
                image.at<cv::Vec4b>(y, x) = c;
            else
                image.at<cv::Vec3b>(y, x) = cv::Vec3b(c[0], c[1], c[2]);
        }
    return image;
}

// The pattern in a frame of any packed format, written byte by byte from the format's table
// row; padding bytes hold 255.
inline SP<Proc::IDataVideo> PatternFrame(PixFmt format, int width, int height)
{
    const Proc::PixFmtDescription& d = *Proc::PixFmtDescription::Find(format);
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height, 1, 1));
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const cv::Vec4b c = PatternColour(x, y);
            std::uint8_t* pixel = plane.GetOffsetPtr(x, y);
            if (d.bytesPerPixel[0] == 1) {
                pixel[0] = c[2];
                continue;
            }
            pixel[d.offsetB] = c[0];
            pixel[d.offsetG] = c[1];
            pixel[d.offsetR] = c[2];
            if (d.offsetA != Proc::PixFmtDescription::NO_CHANNEL)
                pixel[d.offsetA] = d.HasAlpha() ? c[3] : 255;
        }
    return frame;
}

// The pixels as stored, read as the platform reads them: OpenCV's own TIFF reader would
// premultiply the alpha that the TIFF encoder marks as unassociated.
inline cv::Mat Decode(const IBlob& blob)
{
    return Proc::DecodeImage(blob.GetData(), blob.GetSize()).pixels;
}

inline SP<IBlob> Encode(const cv::Mat& image, const std::string& extension,
                        const std::vector<int>& parameters = {})
{
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, image, bytes, parameters);
    return Blob::Create(bytes.data(), bytes.size());
}

inline std::string BytesOf(const IBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// An RGB display profile with an empty tag table, as colour-managed readers check one: its
// length, class, colour spaces, signature and D50 white in the header; filler after the
// table. size is a multiple of four, at least 132.
inline std::string IccProfile(std::size_t size)
{
    std::string profile(size, '\0');
    const auto put = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            profile[offset + static_cast<std::size_t>(i)] =
                static_cast<char>(value >> (24 - 8 * i));
    };
    for (std::size_t i = 132; i < size; ++i)
        profile[i] = static_cast<char>(i * 7 + i / 251);
    put(0, static_cast<std::uint32_t>(size));
    put(8, 0x02100000); // version 2.1
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    put(68, 0x0000F6D6); // D50 in 16.16 fixed point
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    put(128, 0); // no tags
    return profile;
}

// The largest difference of any channel between two images of the same shape.
inline double MaxDifference(const cv::Mat& left, const cv::Mat& right)
{
    return cv::norm(left, right, cv::NORM_INF);
}

} // namespace Testing
} // namespace Kelvor
