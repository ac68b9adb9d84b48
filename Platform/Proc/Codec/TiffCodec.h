// TIFF pictures through libtiff: decoded as stored with their alpha straight, and encoded with
// their alpha marked as unassociated and their resolution as the caller gives it.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Kelvor {
namespace Proc {

// The first image of a TIFF file in OpenCV's channel order (gray, gray and alpha, BGR or BGRA)
// at 8 or 16 bits. Rows and columns are as stored: the orientation tag is left to the caller.
// Alpha comes straight: unassociated alpha as it is, associated alpha divided out of the
// colours, and an extra sample of unspecified meaning as it is. Samples that are not 8 or
// 16-bit gray or RGB (palette, bilevel, YCbCr, CMYK and the like) go through libtiff's RGBA
// reader. nullopt when libtiff cannot give pixels at all (floating-point samples, for one);
// damaged or oversized files raise std::runtime_error with the reason.
std::optional<cv::Mat> DecodeTiff(const unsigned char* bytes, std::uint64_t size);

struct TiffEncoding {
    // libtiff's compression scheme number.
    int compression = 5;
    // Dots per unit; both above zero, or no resolution is written.
    double xResolution = 0;
    double yResolution = 0;
    bool resolutionPerCentimetre = false;
};

// The TIFF file of a CV_8U or CV_16U picture of 1 (gray), 2 (gray and alpha), 3 (BGR) or 4
// (BGRA) channels, with ExtraSamples saying that a last channel is unassociated alpha. A
// compression libtiff cannot write, or a picture of another shape, raises CodecException.
std::vector<std::uint8_t> EncodeTiff(const cv::Mat& image, const TiffEncoding& encoding);

} // namespace Proc
} // namespace Kelvor
