#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"

#include <algorithm>
#include <limits>

namespace Kelvor {
namespace Daxen {

ROI& ROI::Unite(const ROI& other)
{
    // The far edges are summed in 64 bits: x + width may leave the 32-bit range.
    const std::int64_t right =
        std::max(std::int64_t(x) + width, std::int64_t(other.x) + other.width);
    const std::int64_t bottom =
        std::max(std::int64_t(y) + height, std::int64_t(other.y) + other.height);
    x = std::min(x, other.x);
    y = std::min(y, other.y);
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    width = static_cast<std::int32_t>(std::min(right - x, largest));
    height = static_cast<std::int32_t>(std::min(bottom - y, largest));
    return *this;
}

} // namespace Daxen
} // namespace Kelvor
