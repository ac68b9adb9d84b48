// PixFmtDescription: the memory layout of each pixel format (planes, bytes per pixel, chroma
// subsampling, channel positions), looked up from one table.
#pragma once

#include "Platform/Proc/PixFmt.h"

#include <cstdint>

namespace Kelvor {
namespace Proc {

struct PixFmtDescription {
    static constexpr std::uint8_t FLAG_PLANAR = 0x01;
    static constexpr std::uint8_t FLAG_ALPHA = 0x08;
    static constexpr int MAX_PLANES = 3;
    // A channel offset for a channel the format does not store.
    static constexpr std::int8_t NO_CHANNEL = -1;

    std::uint32_t format; // the PixFmt value
    std::uint8_t flags;
    std::uint8_t planes;
    std::uint8_t bytesPerPixel[MAX_PLANES]; // 0 for planes the format does not have
    // Planes after the first are narrowed by these shifts, rounding up: (w + 1) >> 1 for 1.
    std::uint8_t chromaShiftX;
    std::uint8_t chromaShiftY;
    // Byte offsets of red, green, blue and the fourth byte within a pixel of plane 0. The fourth
    // byte is alpha when FLAG_ALPHA is set and padding (written opaque, 255) otherwise.
    std::int8_t offsetR;
    std::int8_t offsetG;
    std::int8_t offsetB;
    std::int8_t offsetA;
    const char* name;

    constexpr PixFmt GetPixFmt() const { return static_cast<PixFmt>(format); }
    constexpr bool HasAlpha() const { return (flags & FLAG_ALPHA) != 0; }
    constexpr bool IsPlanar() const { return (flags & FLAG_PLANAR) != 0; }

    // Width and height in pixels of a plane of a frame of the given size.
    constexpr std::int64_t PlaneWidth(int plane, std::int64_t width) const
    {
        return plane == 0 ? width : (width + (std::int64_t(1) << chromaShiftX) - 1) >> chromaShiftX;
    }
    constexpr std::int64_t PlaneHeight(int plane, std::int64_t height) const
    {
        return plane == 0 ? height
                          : (height + (std::int64_t(1) << chromaShiftY) - 1) >> chromaShiftY;
    }

    // Null for a value that is not one of the formats of PixFmt.
    static const PixFmtDescription* Find(PixFmt format);
};

} // namespace Proc
} // namespace Kelvor
