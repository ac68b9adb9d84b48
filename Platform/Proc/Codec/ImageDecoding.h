// Encoded picture bytes to pixels: JPEG, TIFF and the bitmaps OpenCV misreads through readers of
// their own, the other formats through OpenCV, and a clear word for formats that are known
// but not supported.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Proc {

// The codec id of encoded bytes from their signature (JPEG, PNG, BMP, TIFF, the portable bit,
// gray and pix maps, WebP): the formats that are decoded. Empty when unknown.
std::string CodecOfSignature(const unsigned char* bytes, std::uint64_t size);

struct DecodedImage {
    // Gray, gray and alpha, BGR or BGRA at the file's depth, alpha straight; empty when the
    // bytes cannot be decoded, and failure says why.
    cv::Mat pixels;
    // The reader has already turned the pixels as the file's orientation says (OpenCV's
    // TIFF reader, which serves only the samples libtiff cannot give us); otherwise they are
    // as stored.
    bool upright = false;
    std::string failure;
    // What the reader found wrong in bytes it still decoded (a JPEG cut short, its missing
    // part filled grey); empty when the data was whole.
    std::string warning;
};

// Never throws for bad bytes: damaged files, formats OpenCV does not read ("the GIF format is
// not supported") and bytes of no picture format all give a failure.
DecodedImage DecodeImage(const unsigned char* bytes, std::uint64_t size);

} // namespace Proc
} // namespace Kelvor
