// JPEG pixels through libjpeg directly, so that a file cut short is decoded as libjpeg decodes it
// (the data it lacks taken as zero, which shows as grey) and says so, where OpenCV's reader
// repeats the last row it decoded without a word.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Proc {

struct DecodedJpeg {
    // Gray for one component, else BGR (CMYK and YCCK converted as OpenCV's reader converts
    // them), rows from the top as stored.
    cv::Mat pixels;
    // libjpeg's first warning ("Premature end of JPEG file" for a file cut short); empty when
    // the data was whole.
    std::string warning;
};

// Bytes that are no JPEG libjpeg can decode, or whose picture is larger than OpenCV's reader
// takes (2^20 pixels a side, 2^30 in all), raise std::runtime_error with libjpeg's reason.
DecodedJpeg DecodeJpeg(const unsigned char* bytes, std::uint64_t size);

} // namespace Proc
} // namespace Kelvor
