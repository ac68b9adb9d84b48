#include "Platform/Proc/CropInfo.h"

#include <algorithm>
#include <ostream>

namespace Kelvor {
namespace Proc {

void CropInfo::Apart(std::uint32_t x, std::uint32_t y)
{
    // A pixel at the largest coordinate cannot be covered with an exclusive bound; it is ignored.
    if (x == 0xFFFFFFFFu || y == 0xFFFFFFFFu)
        return;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
}

void CropInfo::Align(const CropInfo& other)
{
    if (other.IsEmpty())
        return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

std::ostream& operator<<(std::ostream& out, const CropInfo& crop)
{
    return out << "[" << crop.left << ", " << crop.top << "; " << crop.right << ", " << crop.bottom
               << ")";
}

} // namespace Proc
} // namespace Kelvor
