// The smooth selection painters.
#include "Applications/Daxen/Painters/SelSmooth.h"

#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/CoreUtil/ContourToFrame.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Painters/BrushSweep.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

using Point = Proc::Geometry::Point<int>;

// The blur of a shape whose shorter extent is m pixels: smooth is the brush's softness.
double Deviation(std::int64_t m, std::uint32_t smooth)
{
    // Smooth counts thousandths of the shorter extent: an outline 200 pixels across with smooth
    // 250 gives 50, and 8000 pixels with 500 would give 4000, so the cap leaves 1024. The product
    // is formed in double, so large extents cannot overflow it.
    return std::min(DaxenPainterSelSmoothLasso::MAX_DEVIATION, double(m) * smooth * 0.001);
}

// Both axes get the same deviation. Callers pass a frame holding nothing but their new shape, so
// the selection already in the working mask is not softened again.
void BlurShape(SP<Proc::IDataVideo>& shape, double deviation, Core::PerformanceTimer* timer)
{
    Proc::SettingsEffectBlur blur(Proc::SettingsEffectBlur::Algorithm(1));
    blur.SetDevX(deviation);
    blur.SetDevY(deviation);
    CoreUtil::ApplyEffect(blur, shape, timer);
}

// Raises the working mask to the shape; changedRect grows over every raised pixel.
void RaiseTo(const SP<Proc::IDataVideo>& work, const SP<Proc::IDataVideo>& shape,
             Proc::CropInfo& changedRect)
{
    // Takes the greater of the two bytes, so a soft edge never lowers an earlier selection: mask
    // 120 under shape 200 becomes 200, mask 200 under shape 120 stays and leaves changedRect
    // alone. Only the area common to both planes is visited.
    Proc::PlaneView target = work->GetPlane(0);
    const Proc::ConstPlaneView source = static_cast<const Proc::IDataVideo&>(*shape).GetPlane(0);
    const std::int32_t width = std::min(target.GetWidth(), source.GetWidth());
    const std::int32_t height = std::min(target.GetHeight(), source.GetHeight());
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = target.GetData() + std::int64_t(y) * target.GetPitch();
        const std::uint8_t* from = source.GetData() + std::int64_t(y) * source.GetPitch();
        for (std::int32_t x = 0; x < width; ++x)
            if (row[x] < from[x]) {
                row[x] = from[x];
                changedRect.Apart(std::uint32_t(x), std::uint32_t(y));
            }
    }
}

std::uint32_t BrushSmooth(const SP<IDaxenBrush>& brush)
{
    return brush->GetSettings().smooth;
}

std::uint8_t BrushValue(const SP<IDaxenBrush>& brush)
{
    return std::uint8_t(brush->GetIndex() & 0xFF);
}

// The stamp byte that erases fully. A brush of the engine's own writes its index at its core,
// so retracing a selection painted with it takes the selection away; a stamp the host gave holds
// weights as they stand.
std::uint8_t ErasingValue(const SP<IDaxenBrush>& brush)
{
    // This test comes first because the brush may be null, and BrushValue reads through it.
    if (!brush || brush->GetSettings().size == 0)
        return 255;
    // The result is never 0: an index of 200 gives 200, while one whose low byte is 0 gives 255.
    const std::uint8_t index = BrushValue(brush);
    return index != 0 ? index : 255;
}

} // namespace

// --- Smooth brush ---

DaxenPainterSelSmooth::DaxenPainterSelSmooth(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterBrush(init, init.CreateBlender(), false),
      stroke(dynamic_cast<const SettingsPainterSelSmooth&>(*init.settings).GetIsEraser()
                 ? &DaxenPainterSelSmooth::PaintXYMinus
                 : &DaxenPainterSelSmooth::PaintXYPlus)
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelSmooth::PaintXY(int x, int y)
{
    // The constructor read the eraser flag once, so both kinds of stroke run through here without
    // a test for each point.
    return (this->*stroke)(x, y);
}

IDaxenDrawer::PaintPatch DaxenPainterSelSmooth::PaintXYPlus(int x, int y)
{
    return Sweep(x, y, SweepMax());
}

IDaxenDrawer::PaintPatch DaxenPainterSelSmooth::PaintXYMinus(int x, int y)
{
    // The full weight has to be set before the sweep, which then treats a stamp byte of that value
    // as complete erasure.
    SweepMinComplement erase;
    erase.full = ErasingValue(brush);
    return Sweep(x, y, erase);
}

void DaxenPainterSelSmooth::Save(bool /*force*/)
{
    // True means that nothing selectable is left, so the wrapping painter must find changed
    // cleared; otherwise the flag stays as the stroke set it.
    if (FixTransparency(true))
        changed = false;
}

// --- Smooth lasso ---

DaxenPainterSelSmoothLasso::DaxenPainterSelSmoothLasso(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterBrush(init, init.CreateBlender(), false)
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelSmoothLasso::PaintXY(int x, int y)
{
    points.push_back(OutlinePoint(x, y));
    // Three points already report a change while the stroke runs. Save asks for a fourth that
    // repeats the first, and takes the flag back if the outline is still open.
    if (points.size() >= 3)
        changed = true;
    return {};
}

// Builds the shape in a frame of its own, in a fixed order: fill the outline, blur it, then raise
// the working mask to it. The mask is untouched until the last step.
void DaxenPainterSelSmoothLasso::Save(bool /*force*/)
{
    // The mask keeps what Invert made of it.
    if (inverted)
        return;
    // The smallest outline that passes is a triangle with its first point repeated, such as (1,1),
    // (11,1), (11,11), (1,1). The size test stands first because back and front need a non-empty
    // vector.
    if (points.size() < 4 || points.back() != points.front()) {
        if (!points.empty())
            changed = false;
        return;
    }
    ++paintedCount;
    SP<Proc::IDataVideo> shape = drawer.CreateEmptyMask();
    // Null for a picture without alpha: then every pixel may be selected.
    const SP<Proc::IDataVideo> source = CoreUtil::AlphaPlane(undo->GetVideo(CURRENT_STEP), nullptr);
    // The picture's alpha limits the fill here, before the blur spreads its edge.
    CoreUtil::ContourToFrame(shape, points, BrushValue(brush), source);

    // Both searches dereference their results, which the check for four points above makes valid.
    const auto xs = std::minmax_element(points.begin(), points.end(),
                                        [](const Point& a, const Point& b) { return a.X < b.X; });
    const auto ys = std::minmax_element(points.begin(), points.end(),
                                        [](const Point& a, const Point& b) { return a.Y < b.Y; });
    // The one-pixel border offset cancels out in the differences: X from 11 to 111 gives 100.
    const std::int64_t dx = std::int64_t(xs.second->X) - xs.first->X;
    const std::int64_t dy = std::int64_t(ys.second->Y) - ys.first->Y;
    BlurShape(shape, Deviation(std::min(dx, dy), BrushSmooth(brush)), timer.get());

    // RaiseTo has to run first, as it grows changedRect, which alphaRect then takes in.
    RaiseTo(alpha, shape, changedRect);
    alphaRect.Align(changedRect);
    // Left at or beyond right marks a rectangle that never grew, as when the mask was already as
    // high as the shape everywhere.
    if (changedRect.left >= changedRect.right)
        changed = false;
}

// --- Smooth rectangle ---

DaxenPainterSelSmoothRectangle::DaxenPainterSelSmoothRectangle(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterBrush(init, init.CreateBlender(), false),
      corners(std::make_unique<Corners>())
{
    corners->radius =
        dynamic_cast<const SettingsPainterOneInputEffectRectangle&>(*init.settings).GetRadius();
}

void DaxenPainterSelSmoothRectangle::Start(int x, int y)
{
    corners->first = Point(x, y);
}

IDaxenDrawer::PaintPatch DaxenPainterSelSmoothRectangle::PaintXY(int x, int y)
{
    // Each call replaces the corner, so only the stroke's latest point counts.
    corners->second = OutlinePoint(x, y);
    corners->secondSet = true;
    changed = true;
    return {};
}

std::int32_t DaxenPainterSelSmoothRectangle::CornerRadius(std::uint32_t radius, std::int32_t w,
                                                          std::int32_t h)
{
    // For a shorter side of 50 and a radius of 33, 8.25 is rounded up to 9, and the added 0.1 is
    // dropped by the cast. A radius of 300 on a side of 10 gives 15.1, which is cut to 10. The
    // comparison is made in double, before the cast, so a huge percentage cannot overflow it.
    const std::int32_t shorter = std::min(w, h);
    const double pixels = std::ceil(double(radius) * shorter * 0.5 / 100.0) + 0.1;
    return pixels >= shorter ? shorter : std::int32_t(pixels);
}

void DaxenPainterSelSmoothRectangle::FillRect(const SP<Proc::IDataVideo>& frame, std::uint8_t value,
                                              Point p0, Point p1)
{
    // Crossed corners do occur: with a corner radius above half a side, Save's middle box has its
    // left edge beyond its right one, and is dropped here.
    if (!(p0.X < p1.X && p0.Y < p1.Y))
        return;
    Proc::PlaneView plane = frame->GetPlane(0);
    const std::int32_t left = std::max(p0.X, 0);
    const std::int32_t right = std::min(p1.X, plane.GetWidth());
    for (std::int32_t y = std::max(p0.Y, 0); y < std::min(p1.Y, plane.GetHeight()); ++y)
        if (left < right) {
            std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
            std::fill(row + left, row + right, value);
        }
}

void DaxenPainterSelSmoothRectangle::FillCorner(const SP<Proc::IDataVideo>& frame,
                                                std::uint8_t value, Point p0, Point p1,
                                                Point centre)
{
    // The radius comes from the box's width alone, so the box must be square, as Save's are.
    // Squared distances are compared, which avoids a root.
    const std::int64_t r = std::int64_t(p1.X) - p0.X;
    const auto limit = std::uint32_t(r * r);
    Proc::PlaneView plane = frame->GetPlane(0);
    for (std::int32_t y = std::max(p0.Y, 0); y < std::min(p1.Y, plane.GetHeight()); ++y) {
        std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
        for (std::int32_t x = std::max(p0.X, 0); x < std::min(p1.X, plane.GetWidth()); ++x) {
            const std::int64_t cx = std::int64_t(centre.X) - x;
            const std::int64_t cy = std::int64_t(centre.Y) - y;
            // The rim counts as inside. With radius 3 and centre (3,3), pixel (1,1) has 4 + 4 = 8
            // against 9 and is filled, while (0,2) has 9 + 1 = 10 and becomes 0.
            row[x] = std::uint32_t(cx * cx + cy * cy) <= limit ? value : 0;
        }
    }
}

void DaxenPainterSelSmoothRectangle::Save(bool /*force*/)
{
    if (!corners->secondSet)
        return;
    ++paintedCount;
    SP<Proc::IDataVideo> shape = drawer.CreateEmptyMask();
    const std::int32_t W = shape->GetFrameInfo().width;
    const std::int32_t H = shape->GetFrameInfo().height;
    const auto clamp = [](Point& p, std::int32_t width, std::int32_t height) {
        // The upper bounds are the width and height themselves, because the larger corner is
        // exclusive: in a picture 100 wide, 130 becomes 100 and column 99 is the last one filled.
        p = Point(std::clamp(p.X, 0, width), std::clamp(p.Y, 0, height));
    };
    clamp(corners->first, W, H);
    clamp(corners->second, W, H);
    const Point p0(std::min(corners->first.X, corners->second.X),
                   std::min(corners->first.Y, corners->second.Y));
    const Point p1(std::max(corners->first.X, corners->second.X),
                   std::max(corners->first.Y, corners->second.Y));
    corners->first = p0;
    corners->second = p1;
    const std::int32_t w = p1.X - p0.X;
    const std::int32_t h = p1.Y - p0.Y;
    if (w == 0 && h == 0)
        return;

    const std::uint8_t v = BrushValue(brush);
    if (corners->radius == 0) {
        FillRect(shape, v, p0, p1);
    } else {
        // The rounded shape is made of a middle box, four side bands and four corner boxes. For
        // (0,0) to (100,60) with radius 50, rr is 15: the middle spans 15 to 85 by 15 to 45, and
        // the top band 15 to 85 by 0 to 15.
        const std::int32_t rr = CornerRadius(corners->radius, w, h);
        const auto at = [](std::int32_t x, std::int32_t y) { return Point(x, y); };
        FillRect(shape, v, at(p0.X + rr, p0.Y + rr), at(p1.X - rr, p1.Y - rr));
        FillRect(shape, v, at(p0.X + rr, p0.Y), at(p1.X - rr, p0.Y + rr));
        FillRect(shape, v, at(p0.X + rr, p1.Y - rr), at(p1.X - rr, p1.Y));
        FillRect(shape, v, at(p0.X, p0.Y + rr), at(p0.X + rr, p1.Y - rr));
        FillRect(shape, v, at(p1.X - rr, p0.Y + rr), at(p1.X, p1.Y - rr));
        // Each disc is centred on the corner of its box that points to the rectangle's middle, so
        // the arcs meet the side bands.
        FillCorner(shape, v, p0, at(p0.X + rr, p0.Y + rr), at(p0.X + rr, p0.Y + rr));
        FillCorner(shape, v, at(p1.X - rr, p0.Y), at(p1.X, p0.Y + rr), at(p1.X - rr, p0.Y + rr));
        FillCorner(shape, v, at(p0.X, p1.Y - rr), at(p0.X + rr, p1.Y), at(p0.X + rr, p1.Y - rr));
        FillCorner(shape, v, at(p1.X - rr, p1.Y - rr), p1, at(p1.X - rr, p1.Y - rr));
    }
    // The sides are measured after clamping, so a part dragged outside the picture does not widen
    // the blur.
    BlurShape(shape, Deviation(std::min(w, h), BrushSmooth(brush)), timer.get());

    RaiseTo(alpha, shape, changedRect);
    alphaRect.Align(changedRect);
    // The fill took no account of the picture's alpha, so it is considered here, once the mask has
    // been raised.
    if (FixTransparency(true))
        changed = false;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
