// Filling one polygon into a mask: one-based points, the outside flooded away, values only
// raised, and a source mask limiting the fill.
#include "Applications/Daxen/CoreUtil/ContourToFrame.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreUtil/MaskRows.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace DaxenTest;

namespace {

using Contour = std::vector<Proc::Geometry::Point<int>>;

// Contour points are one-based and their edges belong to the shape: (2, 2) to (4, 4) fills columns
// and rows 1 to 3, reported as (1, 4, 1, 4) with exclusive ends.
TEST(ContourToFrame, FillsThePolygonWhereTheValueRises)
{
    // In the rows, a stands for the value 90 and b for 91. The rectangle bounds the pixels that
    // were raised, not the polygon: where the top row already held higher values, it starts one
    // row lower, at 2. With a source it spans all the selected spots, including the untouched
    // pixels between them.
    struct Case {
        const char* name;
        Rows target;
        Contour contour;
        unsigned char value;
        Rows source; // empty: no source
        Rows expected;
        Proc::CropInfo rect;
    };
    const Rows blank = {"......", "......", "......", "......", "......"};
    const Case cases[] = {
        {"square, one-based",
         blank,
         {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
         90,
         {},
         {"......", ".aaa..", ".aaa..", ".aaa..", "......"},
         Proc::CropInfo(1, 4, 1, 4)},
        {"concave L keeps its notch",
         blank,
         {{1, 1}, {2, 1}, {2, 4}, {6, 4}, {6, 5}, {1, 5}},
         90,
         {},
         {"aa....", "aa....", "aa....", "aaaaaa", "aaaaaa"},
         Proc::CropInfo(0, 6, 0, 5)},
        {"beyond the frame on every side",
         blank,
         {{-10, -10}, {20, -10}, {20, 20}, {-10, 20}},
         90,
         {},
         {"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"},
         Proc::CropInfo(0, 6, 0, 5)},
        {"higher values are kept and not counted",
         {"......", ".ccc..", ".c....", "......", "......"},
         {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
         90,
         {},
         {"......", ".ccc..", ".caa..", ".aaa..", "......"},
         Proc::CropInfo(1, 4, 2, 4)},
        {"only where the source selects",
         blank,
         {{1, 1}, {6, 1}, {6, 5}, {1, 5}},
         91,
         {"#.....", "......", "..##..", "......", ".....#"},
         {"b.....", "......", "..bb..", "......", ".....b"},
         Proc::CropInfo(0, 6, 0, 5)},
        {"a strip beside the frame",
         blank,
         {{8, -5}, {12, -5}, {12, 20}, {8, 20}},
         90,
         {},
         blank,
         Proc::CropInfo::Empty()},
        {"entirely outside",
         blank,
         {{8, 8}, {12, 8}, {12, 12}},
         90,
         {},
         blank,
         Proc::CropInfo::Empty()},
        {"a single point", blank, {{3, 3}}, 90, {}, blank, Proc::CropInfo::Empty()},
        {"no points", blank, {}, 90, {}, blank, Proc::CropInfo::Empty()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<Proc::IDataVideo> target = MaskOf(c.target);
        // An empty source becomes a null pointer, which leaves the fill unlimited; a blank mask
        // would instead select nothing.
        const SP<Proc::IDataVideo> source = c.source.empty() ? nullptr : MaskOf(c.source);

        const Proc::CropInfo rect = CoreUtil::ContourToFrame(target, c.contour, c.value, source);

        EXPECT_EQ(RowsOf(*target), c.expected);
        EXPECT_EQ(rect, c.rect);
    }
}

// Pixels along a diagonal edge touch only at their corners, so a flood that also stepped
// diagonally would leak through and clear the inside. The diamond reaches all four sides of the
// frame, which splits the outside into four separate corners, and none of them may stay filled.
TEST(ContourToFrame, DiagonalEdgesDoNotLetTheOutsideFloodIn)
{
    const SP<Proc::IDataVideo> target = EmptyMask(9, 9);
    // A diamond: every edge is diagonal.
    CoreUtil::ContourToFrame(target, {{5, 1}, {9, 5}, {5, 9}, {1, 5}}, 90, nullptr);
    EXPECT_EQ(RowsOf(*target),
              (Rows{"....a....", "...aaa...", "..aaaaa..", ".aaaaaaa.", "aaaaaaaaa", ".aaaaaaa.",
                    "..aaaaa..", "...aaa...", "....a...."}));
}

TEST(ContourToFrame, RefusesMasksItCannotAddress)
{
    // The polygon itself is valid, so each refusal comes from the masks: a source of another size,
    // a missing target, and a target that is not a single grey plane.
    const Contour square = {{1, 1}, {3, 1}, {3, 3}};
    const SP<Proc::IDataVideo> target = EmptyMask(4, 4);
    EXPECT_THROW(CoreUtil::ContourToFrame(target, square, 90, EmptyMask(5, 4)), DaxenException);
    EXPECT_THROW(CoreUtil::ContourToFrame(nullptr, square, 90, nullptr), DaxenException);
    const SP<Proc::IDataVideo> colour =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(4, 4));
    EXPECT_THROW(CoreUtil::ContourToFrame(colour, square, 90, nullptr), DaxenException);
    // The size mismatch has to be found before the first write, so the target is still blank.
    EXPECT_EQ(RowsOf(*target), (Rows{"....", "....", "....", "...."}));
}

} // namespace
