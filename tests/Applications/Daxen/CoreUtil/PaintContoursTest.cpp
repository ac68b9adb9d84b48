// Drawing outlines back into masks: traced selections come back pixel for pixel, holes stay
// open, and orientation picks the colour.
#include "Applications/Daxen/CoreUtil/PaintContours.h"

#include "Applications/Daxen/CoreUtil/MaskContours.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreUtil/FakeDrawer.h"
#include "tests/Applications/Daxen/CoreUtil/MaskRows.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace DaxenTest;

namespace {

using Outline = std::vector<Proc::Geometry::Point<int>>;

// The rectangle [x0, x1] x [y0, y1] through pixel centres, counter-clockwise on screen.
Outline Box(int x0, int y0, int x1, int y1)
{
    // The corners run down the left side, along the bottom and up the right, and that order gives
    // a positive double area. Sides are measured between pixel centres, so Box(0, 0, 10, 5) has
    // double area 2 * 10 * 5 = 100 but covers 11 x 6 pixels.
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

Outline Reversed(Outline outline)
{
    // Walking the same corners backwards flips the sign of the area and leaves the covered pixels
    // alone.
    std::reverse(outline.begin(), outline.end());
    return outline;
}

TEST(PaintContours, RedrawsTracedSelectionsWithTheirHolesOpen)
{
    struct Case {
        const char* name;
        Rows mask;
    };
    const Case cases[] = {
        {"ring", {"......", ".aaaa.", ".a..a.", ".a..a.", ".aaaa.", "......"}},
        {"two holes and an edge",
         {"aaaaaaaaa", "a..aa..aa", "a..aa..aa", "aaaaaaaaa", ".......aa"}},
        {"island in a hole",
         {".........", ".aaaaaaa.", ".a.....a.", ".a.aaa.a.", ".a.aaa.a.", ".a.aaa.a.", ".a.....a.",
          ".aaaaaaa.", "........."}},
        {"separate blobs", {"aa....", "aa..a.", "...aaa", "aa..a.", "a....."}},
        {"diagonal staircase", {"a.....", "aa....", ".aa...", "..aa..", "...aa.", "....aa"}},
    };
    FakeDrawer drawer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 90 is the grey value that shows as 'a' in these rows, so the tracer follows exactly the
        // drawn letters.
        const auto traced = CoreUtil::MaskContours::Create(drawer, MaskOf(c.mask), {90});
        // The first row's length sets the width, so the rows of a case must all be equally long.
        SP<Proc::IDataVideo> redrawn = EmptyMask(int(c.mask[0].size()), int(c.mask.size()));

        CoreUtil::PaintContours(traced->GetMaskContours(0, 0, 0), redrawn, false);

        EXPECT_EQ(RowsOf(*redrawn), Selected(c.mask));
    }
}

TEST(PaintContours, DrawsLargerAreasFirstAndNegativeOnesInTheSecondColour)
{
    // S = 100 and S = -40; the second overlaps the first and is drawn after it.
    const Outline first = Box(0, 0, 10, 5);
    const Outline second = Reversed(Box(2, 1, 6, 6));
    ASSERT_EQ(CoreUtil::ContourDoubleArea(first), 100);
    ASSERT_EQ(CoreUtil::ContourDoubleArea(second), -40);
    // The first outline sets columns 0 to 10 of rows 0 to 5. The second then clears columns 2 to 6
    // of rows 1 to 5; its row 6 falls on pixels that are already empty and leaves no trace.
    const Rows expected = {"###########.", "##.....####.", "##.....####.", "##.....####.",
                           "##.....####.", "##.....####.", "............", "............"};

    // Both input orders must give one picture. Painted in the order given, {second, first} would
    // let the larger area cover the hole again.
    for (const auto& outlines :
         {std::vector<Outline>{first, second}, std::vector<Outline>{second, first}}) {
        SP<Proc::IDataVideo> frame = EmptyMask(12, 8);
        CoreUtil::PaintContours(outlines, frame, false);
        EXPECT_EQ(RowsOf(*frame), expected);
    }

    SP<Proc::IDataVideo> frame = EmptyMask(12, 8);
    // With a single colour the sign of the area no longer matters: the second outline is filled
    // too, and its row 6 now shows at columns 2 to 6.
    CoreUtil::PaintContours({first, second}, frame, Proc::Color(90, 90, 90, 255), false);
    EXPECT_EQ(RowsOf(*frame),
              (Rows{"aaaaaaaaaaa.", "aaaaaaaaaaa.", "aaaaaaaaaaa.", "aaaaaaaaaaa.", "aaaaaaaaaaa.",
                    "aaaaaaaaaaa.", "..aaaaa.....", "............"}));
}

TEST(PaintContours, KeepsTheOrientationOfOutlinesOfLargePictures)
{
    // Twice the area is 3.2e9: a 32-bit sum turns it negative and would draw the area black.
    SP<Proc::IDataVideo> frame = EmptyMask(4, 3);
    // Wrapped to 32 bits, 3200000000 would become -1094967296. The box reaches far past the 4 x 3
    // frame, so drawing must also clip it and set every pixel.
    const Outline huge = Box(0, 0, 40000, 40000);
    EXPECT_EQ(CoreUtil::ContourDoubleArea(huge), 3200000000LL);

    CoreUtil::PaintContours({huge}, frame, false);

    EXPECT_EQ(RowsOf(*frame), (Rows{"####", "####", "####"}));
}

TEST(PaintContours, DrawingAsksForFourConnectedEdges)
{
    // The closing edge from (5, 5) back to (0, 0) is the only diagonal, so the two counts can
    // differ only along it.
    const Outline triangle = {{0, 0}, {0, 5}, {5, 5}};
    const auto count = [&](bool drawing) {
        SP<Proc::IDataVideo> frame = EmptyMask(6, 6);
        CoreUtil::PaintContours({triangle}, frame, drawing);
        const Rows rows = RowsOf(*frame);
        // Step pixels that land inside the filled triangle add nothing to the count; only those
        // outside it raise the total.
        long set = 0;
        for (const auto& row : rows)
            set += std::count(row.begin(), row.end(), '#');
        return set;
    };
    // A 4-connected diagonal needs a step pixel beside every diagonal one.
    EXPECT_GT(count(true), count(false));
}

TEST(PaintContours, RefusesAnEmptyColourList)
{
    SP<Proc::IDataVideo> frame = EmptyMask(4, 4);
    EXPECT_THROW(
        CoreUtil::PaintContours({Box(0, 0, 2, 2)}, frame, std::vector<Proc::Color>{}, false),
        DaxenException);
    // The frame is still empty, so the refusal comes before any drawing.
    EXPECT_EQ(RowsOf(*frame), (Rows{"....", "....", "....", "...."}));
}

} // namespace
