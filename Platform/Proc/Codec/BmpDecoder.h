// The bitmaps OpenCV does not read right: those with the 12-byte core header (which it takes for
// gray) and those whose pixels are bit fields (16-bit RGB565 and the like, with any header).
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

namespace Kelvor {
namespace Proc {

// Whether the bytes are a bitmap DecodeBmp is for; every other bitmap is left to OpenCV.
bool BmpNeedsOwnDecoder(const unsigned char* bytes, std::uint64_t size);

// The pixels as BGR, BGRA (bit fields with an alpha mask whose bits are used) or gray (a palette
// of grays), rows from the top. A bitmap of another kind, or one that is damaged, cut short or
// too large, raises std::runtime_error with the reason.
cv::Mat DecodeBmp(const unsigned char* bytes, std::uint64_t size);

} // namespace Proc
} // namespace Kelvor
