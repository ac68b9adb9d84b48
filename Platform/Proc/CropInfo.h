// Proc::CropInfo: a rectangle as four unsigned bounds, right and bottom exclusive.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace Kelvor {
namespace Proc {

struct CropInfo {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;

    constexpr CropInfo() = default;
    constexpr CropInfo(std::uint32_t l, std::uint32_t r, std::uint32_t t, std::uint32_t b)
        : left(l), right(r), top(t), bottom(b)
    {
    }

    // The rectangle that covers nothing; growing it over pixels covers exactly those pixels.
    static constexpr CropInfo Empty() { return CropInfo(0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0); }

    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr std::uint32_t Width() const { return right > left ? right - left : 0; }
    constexpr std::uint32_t Height() const { return bottom > top ? bottom - top : 0; }

    // Grows the rectangle to cover the pixel (x, y).
    void Apart(std::uint32_t x, std::uint32_t y);
    // Grows the rectangle to cover other; an empty other changes nothing.
    void Align(const CropInfo& other);

    constexpr bool operator==(const CropInfo& other) const
    {
        return left == other.left && right == other.right && top == other.top &&
               bottom == other.bottom;
    }
    constexpr bool operator!=(const CropInfo& other) const { return !(*this == other); }
};

// Prints "[left, top; right, bottom)".
std::ostream& operator<<(std::ostream& out, const CropInfo& crop);

} // namespace Proc
} // namespace Kelvor
