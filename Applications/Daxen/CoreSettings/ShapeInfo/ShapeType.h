// ShapeType: one bit per shape kind, used both as an item's kind and as a mask of kinds.
#pragma once

#include <cstdint>

namespace Kelvor {
namespace Daxen {

enum class ShapeType : std::uint32_t {
    NONE = 0,
    TEXT = 0x1,
    LINE = 0x2,
    ARROW = 0x4,
    RECTANGLE = 0x8,
    ELLIPSE = 0x10,
    MARKER = 0x20,
    SHAPED_ARROW = 0x40,
    PIXMAP = 0x80,
    FOREGROUND = 0x100,
    BALLOON = 0x200,
    LASSO = 0x400,
    GROUP = 0x800,
    BORDER = 0x1000,
    COLLAGE = 0x2000,
    TRANSCALABLE_IMAGE = 0x4000,
    ALL = 0x7FFF,
};

constexpr std::uint32_t Bits(ShapeType type)
{
    return static_cast<std::uint32_t>(type);
}

constexpr ShapeType operator|(ShapeType a, ShapeType b)
{
    return ShapeType(Bits(a) | Bits(b));
}
constexpr ShapeType operator&(ShapeType a, ShapeType b)
{
    return ShapeType(Bits(a) & Bits(b));
}

// The kinds have at least one bit in common.
constexpr bool Meets(ShapeType a, ShapeType b)
{
    return (Bits(a) & Bits(b)) != 0;
}

} // namespace Daxen
} // namespace Kelvor
