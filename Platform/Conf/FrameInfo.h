// Conf::FrameInfo: the size and pixel aspect of a frame.
#pragma once

#include <cstdint>

namespace Kelvor {
namespace Conf {

// Four 32-bit fields in this order; frame files store them as these 16 bytes.
struct FrameInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;

    constexpr FrameInfo() = default;
    constexpr FrameInfo(std::int32_t w, std::int32_t h, std::int32_t ax = 1, std::int32_t ay = 1)
        : width(w), height(h), aspectX(ax), aspectY(ay)
    {
    }

    constexpr bool operator==(const FrameInfo& other) const
    {
        return width == other.width && height == other.height && aspectX == other.aspectX &&
               aspectY == other.aspectY;
    }
    constexpr bool operator!=(const FrameInfo& other) const { return !(*this == other); }
};

static_assert(sizeof(FrameInfo) == 16, "frame files store FrameInfo as 16 bytes");

} // namespace Conf
} // namespace Kelvor
