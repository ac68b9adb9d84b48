#include "Platform/Proc/Color.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Kelvor {
namespace Proc {

namespace {

std::uint8_t AlphaFromOpacity(double opacity)
{
    // NaN counts as transparent rather than reaching the cast.
    const double clamped = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0));
}

} // namespace

Color Color::White(double opacity)
{
    return Color(255, 255, 255, AlphaFromOpacity(opacity));
}

Color Color::Black(double opacity)
{
    return Color(0, 0, 0, AlphaFromOpacity(opacity));
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    return out << "Color(" << int(color.R()) << ", " << int(color.G()) << ", " << int(color.B())
               << ", " << int(color.A()) << ")";
}

} // namespace Proc
} // namespace Kelvor
