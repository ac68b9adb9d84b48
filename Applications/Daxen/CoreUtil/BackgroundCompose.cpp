/*
 * Turns a foreground's pose into pixels on a picture. ComposeForeground resizes and rotates the
 * foreground, measures its visible pixels with OpaqueBox, lets PlaceForeground trim that box to
 * the picture and blends the remaining part there. KeepForegroundInside is separate arithmetic
 * that touches no frame: it corrects a pose for a new background size. Centres are fractions of
 * the picture throughout, while boxes and landing points are whole pixels.
 */
#include "Applications/Daxen/CoreUtil/BackgroundCompose.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <algorithm>
#include <cmath>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// Shared by the scale and angle tests and by the check whether a centre moved.
constexpr double TOLERANCE = 1e-5;

// Toward zero, so that adding 0.5 first rounds non-negative values half up.
std::int64_t Truncated(double value)
{
    return static_cast<std::int64_t>(std::trunc(value));
}

// One axis of KeepForegroundInside: the centre that keeps a span of size inside length.
double KeepAxis(double size, double length, double centre)
{
    // An oversized span cannot fit, so it is centred. Otherwise, with size 40 and length 100,
    // centre 0.1 starts at -10 and becomes 0.2, while centre 0.9 would end at 110 and becomes 0.8.
    if (size > length)
        return 0.5;
    const double start = centre * length - size / 2;
    if (start < 0)
        return (size / 2) / length;
    if (start + size > length)
        return 1.0 - (size / 2) / length;
    return centre;
}

SP<Proc::IDataVideo> Region(const SP<const Proc::IDataVideo>& frame, const Proc::CropInfo& part)
{
    // The crop is applied to a shared copy, so frame keeps its full size.
    SP<Proc::IDataVideo> view = frame->Copy(Proc::IDataVideo::COPY_SHARED);
    view->Crop(static_cast<int>(part.left), static_cast<int>(part.top),
               static_cast<int>(part.Width()), static_cast<int>(part.Height()));
    return view;
}

} // namespace

ForegroundPose ForegroundPoseOf(const ShapeInfo& item)
{
    // The angle comes from the position, but the scale comes from the foreground's rendering type.
    const PositionType& position = item->GetPosition();
    const ScaleType& scale = item->ToForegroundInfo().GetRenderingType().GetScale();
    ForegroundPose pose;
    pose.x = position.GetX();
    pose.y = position.GetY();
    pose.angle = position.GetAngle();
    pose.scaleX = scale.GetX();
    pose.scaleY = scale.GetY();
    return pose;
}

bool IsUnitScale(double scale)
{
    return scale > 1.0 - TOLERANCE && scale < 1.0 + TOLERANCE;
}

// The angle is not reduced by full turns first, so 360 degrees does not count as zero.
bool IsZeroAngle(double angle)
{
    return angle > -TOLERANCE && angle < TOLERANCE;
}

Proc::CropInfo OpaqueBox(const Proc::IDataVideo& alpha)
{
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(alpha).GetPlane(0);
    // Left and top start at their maximum and right and bottom at 0, so the first visible pixel
    // sets all four sides.
    Proc::CropInfo box(static_cast<std::uint32_t>(plane.GetWidth()), 0,
                       static_cast<std::uint32_t>(plane.GetRows()), 0);
    for (std::int32_t y = 0; y < plane.GetRows(); ++y) {
        const std::uint8_t* row = plane.GetData() + y * plane.GetPitch();
        const std::uint8_t* end = row + plane.GetWidth();
        // Any alpha above 0 counts as visible, so a faint edge pixel of value 1 still widens the
        // box.
        const std::uint8_t* first = std::find_if(row, end, [](std::uint8_t a) { return a != 0; });
        if (first == end)
            continue;
        // Searches backwards from the row's end. The base of a reverse iterator lies one past its
        // match, hence the minus 1: in the row 0 0 7 9 0, first is index 2 and last is index 3. A
        // match is certain because first was found.
        const std::uint8_t* last = std::find_if(std::reverse_iterator<const std::uint8_t*>(end),
                                                std::reverse_iterator<const std::uint8_t*>(first),
                                                [](std::uint8_t a) { return a != 0; })
                                       .base() -
                                   1;
        // One row's extremes grow the box as every pixel between them would.
        box.Apart(static_cast<std::uint32_t>(first - row), static_cast<std::uint32_t>(y));
        box.Apart(static_cast<std::uint32_t>(last - row), static_cast<std::uint32_t>(y));
    }
    return box;
}

ForegroundPlacement PlaceForeground(std::int64_t width, std::int64_t height,
                                    const Proc::CropInfo& box, std::int64_t pictureWidth,
                                    std::int64_t pictureHeight, double x, double y)
{
    ForegroundPlacement placement;
    if (box.IsEmpty())
        return placement;
    const std::int64_t boxWidth = box.Width();
    const std::int64_t boxHeight = box.Height();
    // The centre positions the whole posed frame, margin included, and the box offset is added
    // afterwards. With width 100, x 0.9, a picture 200 wide and a box from 10 to 90, the frame
    // starts at 130 and the box at 140.
    const std::int64_t left =
        std::int64_t(box.left) + Truncated(pictureWidth * x - width * 0.5 + 0.5);
    const std::int64_t top =
        std::int64_t(box.top) + Truncated(pictureHeight * y - height * 0.5 + 0.5);
    if (left > pictureWidth || left + boxWidth < 0 || top > pictureHeight || top + boxHeight < 0)
        return placement;
    const std::int64_t skipX = std::max<std::int64_t>(0, -left);
    const std::int64_t skipY = std::max<std::int64_t>(0, -top);
    // The far edge limits the width first, then the pixels hidden before the near edge come off. A
    // box 80 wide at 140 on a picture 200 wide keeps 60; at -20 it also keeps 60, since 20 are
    // skipped.
    const std::int64_t partWidth = std::min(pictureWidth - left, boxWidth) - skipX;
    const std::int64_t partHeight = std::min(pictureHeight - top, boxHeight) - skipY;
    // Touching an edge from outside leaves no pixel to draw.
    if (partWidth <= 0 || partHeight <= 0)
        return placement;
    placement.onPicture = true;
    placement.part = Proc::CropInfo(static_cast<std::uint32_t>(box.left + skipX),
                                    static_cast<std::uint32_t>(box.left + skipX + partWidth),
                                    static_cast<std::uint32_t>(box.top + skipY),
                                    static_cast<std::uint32_t>(box.top + skipY + partHeight));
    // When pixels were skipped, the trimmed part begins exactly at the picture's edge, so the
    // landing point is never negative.
    placement.x = std::max<std::int64_t>(left, 0);
    placement.y = std::max<std::int64_t>(top, 0);
    return placement;
}

KeptForeground KeepForegroundInside(std::int64_t fgWidth, std::int64_t fgHeight,
                                    std::int64_t bgWidth, std::int64_t bgHeight,
                                    const ForegroundPose& pose)
{
    const double fw = static_cast<double>(fgWidth);
    const double fh = static_cast<double>(fgHeight);
    const double bw = static_cast<double>(bgWidth);
    const double bh = static_cast<double>(bgHeight);
    KeptForeground kept;
    // The scaled size is used without regard to the angle, and the centres are settled before any
    // shrinking below.
    kept.x = KeepAxis(fw * pose.scaleX, bw, pose.x);
    kept.y = KeepAxis(fh * pose.scaleY, bh, pose.y);
    if (IsUnitScale(pose.scaleX) && IsUnitScale(pose.scaleY) && IsZeroAngle(pose.angle) &&
        (fgWidth > bgWidth || fgHeight > bgHeight)) {
        // The larger of two fits: one pixel inside the background, or the background inside one
        // pixel more of the foreground.
        const double inside = std::min((bw - 1) / fw, (bh - 1) / fh);
        const double around = std::min(bw / (fw + 1), bh / (fh + 1));
        // For a 200 x 100 foreground on a 100 x 100 background, inside is 99/200 = 0.495 and
        // around is 100/201, about 0.4975, so the latter is taken and the width becomes about
        // 99.5.
        kept.scale = std::max(inside, around);
    }
    // The scale is tested as well, because an oversized foreground that is already centred shrinks
    // without moving.
    kept.changed = std::abs(kept.x - pose.x) > TOLERANCE || std::abs(kept.y - pose.y) > TOLERANCE ||
                   !IsUnitScale(kept.scale);
    return kept;
}

SP<Proc::IDataVideo> ComposeForeground(const SP<Proc::IDataVideo>& picture,
                                       const SP<const Proc::IDataVideo>& foreground,
                                       const ForegroundPose& pose,
                                       const Helpers::AlphaHelper& alpha,
                                       Core::PerformanceTimer* timer)
{
    // A view: the resizer and the rotation hand back new frames and leave their input.
    SP<Proc::IDataVideo> posed = foreground->Copy(Proc::IDataVideo::COPY_SHARED);
    const Conf::FrameInfo info = posed->GetFrameInfo();
    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(4);
    resizer.SetMode(Proc::SettingsResizer::ResizeMode(1));
    resizer.SetMethod(Proc::SettingsResizer::ResizeMethods(2));
    resizer.SetOddWidthAllowed(true);
    resizer.SetOddHeightAllowed(true);
    // Adding 0.5 before truncation rounds to the nearest pixel: width 101 at scale 0.5 gives 50.5
    // and becomes 51.
    resizer.SetWidth(static_cast<unsigned int>(Truncated(info.width * pose.scaleX + 0.5)));
    resizer.SetHeight(static_cast<unsigned int>(Truncated(info.height * pose.scaleY + 0.5)));
    resizer.SetAspectX(static_cast<unsigned int>(info.aspectX));
    resizer.SetAspectY(static_cast<unsigned int>(info.aspectY));
    ApplyEffect(resizer, posed, timer);

    // Rotation must follow the resize, because the two scales apply to the foreground's own axes;
    // with unequal scales the other order would skew the image.
    Proc::SettingsEffectRotate rotate;
    rotate.SetAngle(pose.angle);
    rotate.SetOutputSizeMode(Proc::SettingsEffectRotate::OutputSizeMode(3));
    rotate.SetWidth(0);
    rotate.SetHeight(0);
    rotate.SetBilinear(true);
    // The fill has alpha 0, so the corners exposed by the rotation do not enlarge the opaque box.
    rotate.SetColor(Proc::Color(255, 255, 255, 0));
    ApplyEffect(rotate, posed, timer);

    // Alpha is taken from the posed frame, so that the box is in the same pixels as the part
    // cropped later.
    const SP<Proc::IDataVideo> posedAlpha = alpha.ExtractAlpha(posed);
    if (!posedAlpha)
        DAXEN_THROW(DaxenException("Alphachannel not found"));
    // The size is read again because posed now refers to the transformed frame, and its centre is
    // what the pose positions.
    const Conf::FrameInfo posedInfo = posed->GetFrameInfo();
    const Conf::FrameInfo pictureInfo = picture->GetFrameInfo();
    const ForegroundPlacement placement =
        PlaceForeground(posedInfo.width, posedInfo.height, OpaqueBox(*posedAlpha),
                        pictureInfo.width, pictureInfo.height, pose.x, pose.y);
    // On this path the picture keeps its own pixel format, without conversion to BGRA.
    if (!placement.onPicture)
        return picture;

    // Cropping before the conversion means that only the pixels to be drawn are converted.
    SP<Proc::IDataVideo> part = Region(posed, placement.part);
    Proc::SettingsColorspaceConverter toBgra({PIX_FMT_BGRA});
    toBgra.SetPadColor(0, 0, 0);
    ApplyEffect(toBgra, part, timer);
    // The picture may be the history's own frame: neither the conversion nor the blender
    // writes into its input, so no copy of its own is needed.
    SP<Proc::IDataVideo> result = picture;
    ApplyEffect(toBgra, result, timer);
    ApplyEffect(Proc::SettingsEffectImageBlender(
                    static_cast<int>(placement.x), static_cast<int>(placement.y), 255,
                    Proc::SettingsEffectImageBlender::BlendAlphaMode(0)),
                result, SP<const Proc::IDataVideo>(part), timer);
    return result;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
