// Daxen::ROI: the integer rectangle that crops and shape bounds are given in.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

struct DAXEN_EXPORT ROI {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    constexpr ROI() = default;
    constexpr ROI(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h)
        : x(left), y(top), width(w), height(h)
    {
    }

    // Becomes the bounding box of both; a rectangle of zero size still widens it by its corner.
    // A box wider or higher than the 32-bit range is cut at its largest value.
    ROI& Unite(const ROI& other);

    constexpr bool operator==(const ROI& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    constexpr bool operator!=(const ROI& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor
