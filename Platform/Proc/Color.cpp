/*
 * Builds white and black with an alpha derived from a transparency, and prints colours as decimal
 * components.
 */
#include "Platform/Proc/Color.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Kelvor {
namespace Proc {

namespace {

std::uint8_t AlphaFromTransparency(double transparency)
{
    // NaN counts as transparent rather than reaching the cast.
    const double clamped = std::isnan(transparency) ? 1.0 : std::clamp(transparency, 0.0, 1.0);
    // Transparency 0.5 gives 127.5, which lround takes to 128.
    return static_cast<std::uint8_t>(std::lround((1.0 - clamped) * 255.0));
}

} // namespace

Color Color::White(double transparency)
{
    return Color(255, 255, 255, AlphaFromTransparency(transparency));
}

Color Color::Black(double transparency)
{
    return Color(0, 0, 0, AlphaFromTransparency(transparency));
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    // A std::uint8_t would be printed as a character, so each component is widened to int first.
    return out << "Color(" << int(color.R()) << ", " << int(color.G()) << ", " << int(color.B())
               << ", " << int(color.A()) << ")";
}

} // namespace Proc
} // namespace Kelvor
