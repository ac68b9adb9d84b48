// AlignmentValue: the alignment of an item's content, and its mirror image.
#pragma once

#include <cstdint>

namespace Kelvor {
namespace Daxen {

enum class AlignmentValue : std::int32_t {
    NONE = 0,
    LEADING = 1,
    CENTER = 2,
    TRAILING = 3,
    JUSTIFIED = 4,
};

// 0 stays 0, otherwise 4 - a: leading and trailing swap, centre stays, justified becomes none.
constexpr AlignmentValue Invert(AlignmentValue a)
{
    return a == AlignmentValue::NONE ? a : AlignmentValue(4 - static_cast<std::int32_t>(a));
}

} // namespace Daxen
} // namespace Kelvor
