// Tracing outlines of mask values, drawing and filling outlines, and flood fills.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

using Path = SettingsEffectDrawContours::Outline;
using Outlines = SettingsEffectFindContours::Outlines;

// The orientation measure of the engine's outline painter: twice the signed area, positive for
// outlines that run counter-clockwise on screen.
std::int64_t Orientation(const Path& outline)
{
    // For the clockwise square (1,1), (4,1), (4,4), (1,4) the terms are 2 * 3, 5 * 0, 8 * -3 and 5
    // * 0, which add up to -18, twice its area of 9. Run the other way round it gives 18.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        // The modulo closes the outline by pairing the last point with the first. An outline of a
        // single point is paired with itself and sums to 0, so it counts neither as outer nor as
        // hole.
        const auto& b = outline[(i + 1) % outline.size()];
        sum += std::int64_t(a.Y + b.Y) * (b.X - a.X);
    }
    return sum;
}

Outlines Trace(const SP<IDataVideo>& mask, std::vector<unsigned char> values, std::uint32_t approx)
{
    // The effect is created here and not through a one-call helper because its result is not a
    // frame: the outlines are read from the effect's own settings after the run.
    const auto effect =
        Factory()->CreateOneInputEffect(SettingsEffectFindContours::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(
        SettingsEffectFindContours(std::move(values), SettingsEffectFindContours::Approx(approx)));
    // A second pointer to the mask, since Process may replace the one it is given. The comparison
    // below shows that it did not.
    SP<IDataVideo> frame = mask;
    effect->Process(frame);
    EXPECT_EQ(frame, mask) << "tracing leaves the mask";
    // Returned by value, so the outlines are copied out before the effect that holds them goes
    // away. The cast throws if the settings are of another class.
    return dynamic_cast<const SettingsEffectFindContours&>(effect->GetSettings()).GetOutlines();
}

// In the calls below, mode 0 draws the edge alone and mode 1 also fills the inside. The frame is
// passed by reference, but the result has to be the same object, changed in place.
void Draw(SP<IDataVideo>& frame, const Path& outline, const Color& color, int mode)
{
    SettingsEffectDrawContours settings(outline, color);
    settings.SetMode(mode);
    const SP<IDataVideo> before = frame;
    frame = RunOne(settings, frame);
    EXPECT_EQ(frame, before) << "drawing works in place";
}

// Fills the outer outlines white and then the holes black, largest orientation first.
SP<IDataVideo> Repaint(Outlines outlines, int width, int height)
{
    // The order matters: filling an outer outline also paints over its hole, so the hole has to be
    // blackened afterwards. Outer outlines have a positive orientation and holes a negative one,
    // so a descending sort puts the holes last.
    std::sort(outlines.begin(), outlines.end(),
              [](const Path& a, const Path& b) { return Orientation(a) > Orientation(b); });
    SP<IDataVideo> mask = Mask(width, height);
    for (const Path& outline : outlines)
        Draw(mask, outline,
             Orientation(outline) < 0 ? Color(0, 0, 0, 255) : Color(255, 255, 255, 255), 1);
    return mask;
}

// An area over columns 1 to 6 and rows 1 to 5, with a 2 x 2 hole at columns 3 and 4, rows 2 and 3.
// It touches no frame edge.
const std::vector<const char*> RING = {
    "........", ".######.", ".##..##.", ".##..##.", ".######.", ".######.", "........",
};

} // namespace

TEST(FindContours, TracesOuterAndHoleBoundariesThatRepaintTheMask)
{
    const SP<IDataVideo> mask = Mask(8, 7, RING);
    for (std::uint32_t approx : {0u, 2u, 3u}) {
        const Outlines outlines = Trace(mask, {255}, approx);
        ASSERT_EQ(outlines.size(), 2u) << "approximation " << approx;
        const auto outer = std::find_if(outlines.begin(), outlines.end(),
                                        [](const Path& o) { return Orientation(o) > 0; });
        const auto hole = std::find_if(outlines.begin(), outlines.end(),
                                       [](const Path& o) { return Orientation(o) < 0; });
        // These asserts have to come before the loops, which dereference both iterators.
        ASSERT_NE(outer, outlines.end());
        ASSERT_NE(hole, outlines.end());
        // Outer points lie on pixels of the area and hole points on pixels of the hole, not on the
        // line between them. A fill that includes its edge can therefore restore the mask exactly.
        for (const auto& point : *outer)
            EXPECT_EQ(At(mask, point.X, point.Y), 255) << "outer boundary on the area";
        for (const auto& point : *hole)
            EXPECT_EQ(At(mask, point.X, point.Y), 0) << "hole boundary on the hole";
        // An approximation may leave out points along straight runs, but the remaining ones still
        // have to enclose the same pixels.
        EXPECT_EQ(PixelsOf(Repaint(outlines, 8, 7)), PixelsOf(mask)) << "approximation " << approx;
    }
}

// An area against two frame edges around a hole, an island in the hole and a hole in the
// island: every level is traced, each outline through its own pixels in its own sense.
TEST(FindContours, TracesNestedAreasAndHolesAgainstTheFrameEdges)
{
    // From outside in: the large area, its hole, the island over columns 2 to 6 and rows 2 to 6,
    // and the island's own 3 x 3 hole, which makes four outlines. The background pixel at (9, 7)
    // has area all round it within the frame but lies on the last column, and the count leaves no
    // room for an outline of its own.
    const std::vector<const char*> nested = {
        "#########.", "#.......#.", "#.#####.#.", "#.#...#.#.", "#.#...#.#.",
        "#.#...#.#.", "#.#####.##", "#.......#.", "##########",
    };
    const SP<IDataVideo> mask = Mask(10, 9, nested);
    for (std::uint32_t approx : {0u, 3u}) {
        const Outlines outlines = Trace(mask, {255}, approx);
        ASSERT_EQ(outlines.size(), 4u) << "approximation " << approx;
        std::size_t outer = 0;
        for (const Path& outline : outlines) {
            const bool isOuter = Orientation(outline) > 0;
            outer += isOuter ? 1 : 0;
            for (const auto& point : outline)
                EXPECT_EQ(At(mask, point.X, point.Y), isOuter ? 255 : 0)
                    << "(" << point.X << ", " << point.Y << ") approximation " << approx;
        }
        EXPECT_EQ(outer, 2u) << "approximation " << approx;
        const auto touches = [&](int x, int y) {
            return std::any_of(outlines.begin(), outlines.end(), [&](const Path& outline) {
                return std::any_of(outline.begin(), outline.end(),
                                   [&](const auto& p) { return p.X == x && p.Y == y; });
            });
        };
        // Both points are corners of the large area on the frame's last row, so they have to
        // survive the approximation and must not be lost at the edge.
        EXPECT_TRUE(touches(0, 8)) << "the corner on the frame edge";
        EXPECT_TRUE(touches(9, 8)) << "the last column";
    }
}

TEST(FindContours, SelectsTheListedValuesOnly)
{
    // Digits stand for mask values of their own and '#' for 255. The listed values are traced as
    // one combined area, so 2 and 3 together give one outline with the square's four pixels and
    // the single 3 below it, five points. Traced apart they would give two.
    const SP<IDataVideo> mask = Mask(6, 4, {"11.22.", "11.22.", "....3.", "#....."});
    const struct Case {
        std::vector<unsigned char> values;
        std::size_t outlines;
        std::size_t pointsOfFirst;
    } cases[] = {
        {{1}, 1, 4},    // a 2 x 2 square: its four pixel centres
        {{1, 2}, 2, 4}, // two separate squares
        {{2, 3}, 1, 5}, // 3 lies right below the square of 2
        {{255}, 1, 1},  // one pixel in the corner
        {{}, 0, 0},     {{9}, 0, 0},
    };
    for (const auto& c : cases) {
        const Outlines outlines = Trace(mask, c.values, 0);
        ASSERT_EQ(outlines.size(), c.outlines) << c.values.size();
        // The last two cases expect no outlines, and calling front() on an empty list is
        // undefined.
        if (!outlines.empty()) {
            EXPECT_EQ(outlines.front().size(), c.pointsOfFirst);
        }
    }
    EXPECT_THROW(Trace(PatternFrame(PIX_FMT_RGB24, 3, 3), {255}, 0), EffectException);
}

TEST(DrawContours, FillsOrOutlinesInTheFrameFormat)
{
    const Path square = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    SP<IDataVideo> filled = Mask(6, 6);
    // A mask has one channel and takes the red component as it is: 90 is expected, not a luma of
    // the colour, which would be about 27.
    Draw(filled, square, Color(90, 0, 0, 255), 1);
    SP<IDataVideo> edged = Mask(6, 6);
    Draw(edged, square, Color(90, 0, 0, 255), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The corner coordinates belong to the shape, so the fill covers 4 x 4 = 16 pixels and
            // the edge 12 of them.
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            const bool edge = inside && (x == 1 || x == 4 || y == 1 || y == 4);
            EXPECT_EQ(At(filled, x, y), inside ? 90 : 0) << x << ", " << y;
            EXPECT_EQ(At(edged, x, y), edge ? 90 : 0) << x << ", " << y;
        }
    SP<IDataVideo> color = DataVideoFF::Create(PIX_FMT_ARGB, Conf::FrameInfo(6, 6));
    Draw(color, square, Color(10, 20, 30, 40), 3);
    // An inside pixel, so mode 3 fills as well. All four components are stored as given, with no
    // blending by the alpha of 40.
    EXPECT_EQ(ColorAt(color, 2, 3), Color(10, 20, 30, 40));
    EXPECT_EQ(ColorAt(color, 5, 5), Color(0, 0, 0, 0));
}

TEST(FloodFill, FillsTheConnectedAreaOfTheSeed)
{
    const std::vector<const char*> rows = {
        "..#...",
        "..#...",
        "###.#.",
        "...#..",
    };
    const struct Case {
        const char* name;
        // A fillMode of 0 spreads to the four direct neighbours and 1 to the diagonal ones too.
        // That is how the seed at (0, 3) gets from (2, 3) past the wall to (3, 2). With an upper
        // tolerance of 255 the walls, 255 above the background of 0, are filled as well.
        int seedX, seedY, fillMode, tolerance;
        std::vector<const char*> expected; // '#' filled
    } cases[] = {
        {"4-connected", 0, 0, 0, 0, {"##....", "##....", "......", "......"}},
        {"8-connected leaks diagonally", 0, 3, 1, 0, {"...###", "...###", "...#.#", "###.##"}},
        {"right part", 5, 0, 0, 0, {"...###", "...###", "...#.#", "....##"}},
        {"right part with diagonals", 5, 0, 1, 0, {"...###", "...###", "...#.#", "###.##"}},
        {"tolerance joins the walls", 0, 0, 0, 255, {"######", "######", "######", "######"}},
    };
    for (const auto& c : cases) {
        const SP<IDataVideo> frame = Mask(6, 4, rows);
        SettingsEffectFloodFill settings;
        settings.SetSeedX(c.seedX);
        settings.SetSeedY(c.seedY);
        settings.SetFillMode(c.fillMode);
        settings.SetUpperTolerance(c.tolerance);
        settings.SetMaskOutput(true);
        // This run comes first because the second one paints into the frame. With mask output the
        // area is returned as a mask, and the frame has to stay as it was for the next run.
        const SP<IDataVideo> area = RunOne(settings, frame);
        EXPECT_EQ(PixelsOf(area), PixelsOf(Mask(6, 4, c.expected))) << c.name;

        settings.SetMaskOutput(false);
        settings.SetColor(Color(7, 0, 0, 255));
        const SP<IDataVideo> painted = RunOne(settings, frame);
        EXPECT_EQ(painted, frame) << "filling works in place";
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                if (At(area, x, y) != 0) {
                    // Uses the area just verified as the guide to where the new value must appear.
                    // As in drawing, a mask takes the red component, 7.
                    EXPECT_EQ(At(frame, x, y), 7) << c.name;
                }
    }
    SettingsEffectFloodFill outside;
    // The frame is 6 pixels wide, so 6 is the first column outside it.
    outside.SetSeedX(6);
    EXPECT_THROW(RunOne(outside, Mask(6, 4)), EffectException);
}
