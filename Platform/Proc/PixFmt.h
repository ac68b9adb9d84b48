// PixFmt: the pixel formats of frames. Names give the byte order of one pixel in memory;
// an X byte is padding that reads as opaque.
#pragma once

#include <cstdint>

namespace Kelvor {

enum PixFmt : std::int32_t {
    PIX_FMT_NONE = -1,
    PIX_FMT_YUV420P = 0, // three planes, chroma halved in both directions
    PIX_FMT_RGB24 = 2,
    PIX_FMT_BGR24 = 3,
    PIX_FMT_GRAY8 = 8, // one byte a pixel: the format of every selection mask
    PIX_FMT_ARGB = 25,
    PIX_FMT_RGBA = 26,
    PIX_FMT_ABGR = 27,
    PIX_FMT_BGRA = 28,
    PIX_FMT_XRGB = 120,
    PIX_FMT_RGBX = 121,
    PIX_FMT_XBGR = 122,
    PIX_FMT_BGRX = 123,
};

} // namespace Kelvor
