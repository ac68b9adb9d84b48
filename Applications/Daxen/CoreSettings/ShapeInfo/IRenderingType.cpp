/*
 * Holds the arithmetic that shape kinds share when the frame is turned, resized or cropped. Sizes
 * are fractions of the frame, so ResizeImpl and CropImpl convert them to pixels and divide by the
 * size of the new frame. Results come back through the reference parameters.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/IRenderingType.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kelvor {
namespace Daxen {

namespace {

constexpr double PI = 3.141592653589793;

double Width(const Conf::FrameInfo& frame)
{
    return static_cast<std::uint32_t>(frame.width);
}
double Height(const Conf::FrameInfo& frame)
{
    return static_cast<std::uint32_t>(frame.height);
}

bool HasArea(const Conf::FrameInfo& frame)
{
    return frame.width != 0 && frame.height != 0;
}

// round(value), at least 1, at most the largest stroke: a double outside the range of the
// integer must not reach the conversion.
unsigned int ToStroke(double value)
{
    constexpr double largest = std::numeric_limits<unsigned int>::max();
    const double rounded = std::round(value);
    // Negated so that NaN ends up here too; 0.3 rounds to 0 and also gives 1.
    if (!(rounded >= 1.0))
        return 1;
    return rounded >= largest ? std::numeric_limits<unsigned int>::max()
                              : static_cast<unsigned int>(rounded);
}

} // namespace

double IRenderingType::GetTransposeAspect(const Conf::FrameInfo& frame,
                                          const Proc::SettingsEffectTranspose& transpose)
{
    // The first test holds for counts 0 and 2, where width and height do not trade places. A 400 x
    // 200 frame turned once gives 0.5.
    if ((transpose.GetQuarterTurns() | 2) == 2 || !HasArea(frame))
        return -1.0;
    return Height(frame) / Width(frame);
}

void IRenderingType::ResizeImpl(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                                double& width, double& height, PositionType& position,
                                unsigned int& stroke)
{
    if (!HasArea(oldFrame) || !HasArea(newFrame))
        return;
    const double sx = Width(newFrame) / Width(oldFrame);
    const double sy = Height(newFrame) / Height(oldFrame);
    const double pixelWidth = Width(oldFrame) * width;
    const double pixelHeight = Height(oldFrame) * height;

    const double angle = position.GetAngle();
    const double theta = angle * PI / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Lengths of the item's unit width and height axes after the frame's scale; neither can be
    // zero, since sx and sy are positive.
    const double kw = std::hypot(sx * c, sy * s);
    const double kh = std::hypot(sx * s, sy * c);
    const double a = pixelWidth * kw;
    const double b = pixelHeight * kh;

    // The longer side keeps its scale along the item's axis; the other follows the frame.
    const bool heightLeads = b > a;
    // The leading side's scaled direction fixes the new angle, and the other side is set so that
    // the area grows by sx * sy. When a 100 x 100 frame becomes 200 x 100, an item of 50 x 10
    // pixels at 45 degrees has kw 1.58 and f 1.26, and ends as 79 x 12.6 pixels at 26.6 degrees.
    const double f = heightLeads ? sy / kh : sx / kw;
    const double newPixelWidth = heightLeads ? pixelWidth * sx * f : a;
    const double newPixelHeight = heightLeads ? b : pixelHeight * sy * f;
    width = newPixelWidth / Width(newFrame);
    height = newPixelHeight / Height(newFrame);

    // |c * f| is at most 1; the clamp keeps acos defined should rounding ever say otherwise.
    const double cosine = std::clamp(c * f, -1.0, 1.0);
    // acos loses the sign, so it is taken from the old angle.
    const double newAngle = std::copysign(std::acos(cosine) * 180.0 / PI, angle);
    position.SetAngle(newAngle);

    const double newTheta = newAngle * PI / 180.0;
    const double c2 = std::cos(newTheta);
    const double s2 = std::sin(newTheta);
    // The stroke scales across the leading side, measured at the new angle.
    const double t = heightLeads ? std::hypot(sx * c2, sy * s2) : std::hypot(sx * s2, sy * c2);
    stroke = ToStroke(t * stroke);
}

void IRenderingType::CropImpl(const Conf::FrameInfo& frame, const ROI& roi, double& width,
                              double& height)
{
    // A width of 0.25 in a 400 pixel frame is 100 pixels, which becomes 0.5 of a roi 200 wide.
    // Nothing caps the result at 1.
    if (roi.width > 0)
        width = width * Width(frame) / roi.width;
    if (roi.height > 0)
        height = height * Height(frame) / roi.height;
}

} // namespace Daxen
} // namespace Kelvor
