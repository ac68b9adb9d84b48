// The smooth selection painters: a brush that adds to a soft selection or takes from it, a
// closed outline and a rectangle with optional rounded corners, both filled and blurred. They
// leave their result in the working mask for the painter that wraps them to commit or apply.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"
#include "Platform/Proc/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// What the wrapping painter relies on after Save: the working mask holds the selection,
// changed says whether there is anything to apply, changedRect covers what the stroke changed
// and alphaRect all content of the mask.
class DaxenPainterSelSmooth : public DaxenPainterBrush {
public:
    // init.settings must be SettingsPainterSelSmooth (std::bad_cast otherwise); its eraser flag
    // picks the stroke operation for the whole stroke.
    explicit DaxenPainterSelSmooth(const IDaxenPainter::Initializer& init);

    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Raises mask bytes to the stamp's.
    IDaxenDrawer::PaintPatch PaintXYPlus(int x, int y);
    // Lowers mask bytes to the stamp's complement, the stamp taken as a weight of the brush's
    // index: where the brush's core goes the selection is gone.
    IDaxenDrawer::PaintPatch PaintXYMinus(int x, int y);
    // Commits nothing; clears changed when all the stroke selected lay over fully transparent
    // picture pixels.
    void Save(bool force) override;

private:
    IDaxenDrawer::PaintPatch (DaxenPainterSelSmooth::*stroke)(int, int);
};

// A closed outline, filled with the brush's index where the picture is not fully transparent
// and blurred in proportion to the outline's shorter extent and the brush's smoothness.
class DaxenPainterSelSmoothLasso : public DaxenPainterBrush {
public:
    // The widest blur an outline asks for.
    static constexpr double MAX_DEVIATION = 1024.0;

    explicit DaxenPainterSelSmoothLasso(const IDaxenPainter::Initializer& init);

    // Appends the point; changed once there are three. Returns an empty patch.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Raises the working mask to the blurred outline. After an Invert the mask stays as the
    // inversion left it; an open outline changes nothing and clears changed.
    void Save(bool force) override;

private:
    // In arrival order, each (x + 1, y + 1): the outline tracer's one-pixel border.
    std::vector<Proc::Geometry::Point<int>> points;
};

// A rectangle from the stroke's start to its last point, its corners rounded by a percentage of
// half the shorter side, blurred as the smooth lasso.
class DaxenPainterSelSmoothRectangle : public DaxenPainterBrush {
public:
    struct Corners {
        Proc::Geometry::Point<int> first;
        // One past the last point, so a click without movement covers one pixel.
        Proc::Geometry::Point<int> second;
        // Percent of half the shorter side.
        std::uint32_t radius = 0;
        bool secondSet = false;
    };

    // init.settings must be SettingsPainterOneInputEffectRectangle (std::bad_cast otherwise).
    explicit DaxenPainterSelSmoothRectangle(const IDaxenPainter::Initializer& init);

    void Start(int x, int y) override;
    // Sets the second corner; returns an empty patch.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Clamps the corners to the picture and orders them, fills and blurs the rectangle, raises
    // the working mask to it; clears changed when the result lies wholly over fully transparent
    // picture pixels. Nothing happens without a second corner or for an empty rectangle.
    void Save(bool force) override;

    // The corner radius in pixels of a w x h rectangle. At most the shorter side, so that the
    // corner boxes stay inside the rectangle whatever the stored percentage.
    static std::int32_t CornerRadius(std::uint32_t radius, std::int32_t w, std::int32_t h);
    // Sets the pixels p0.x <= x < p1.x, p0.y <= y < p1.y of a one-byte frame to value; nothing
    // for an empty box. Pixels outside the frame are skipped.
    static void FillRect(const SP<Proc::IDataVideo>& frame, std::uint8_t value,
                         Proc::Geometry::Point<int> p0, Proc::Geometry::Point<int> p1);
    // Within the box p0..p1: value on the disc of radius p1.x - p0.x around centre, 0 elsewhere.
    // Pixels outside the frame are skipped.
    static void FillCorner(const SP<Proc::IDataVideo>& frame, std::uint8_t value,
                           Proc::Geometry::Point<int> p0, Proc::Geometry::Point<int> p1,
                           Proc::Geometry::Point<int> centre);

private:
    std::unique_ptr<Corners> corners;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
