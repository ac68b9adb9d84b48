// Rasterising lasso items: the first lasso decides the start, later lassos add or cut, and the
// touched rectangle stays on the mask.
#include "Applications/Daxen/CoreUtil/PaintLasso.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/EllipseInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreUtil/MaskRows.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace DaxenTest;

namespace {

using LassoInfoDetails::Lasso;

// The square [x0, x1] x [y0, y1], drawn clockwise on screen.
Lasso Square(int x0, int y0, int x1, int y1, bool minus)
{
    Lasso lasso;
    // Both ends are inclusive: Square(2, 1, 4, 3, false) fills columns 2 to 4 and rows 1 to 3,
    // nine pixels.
    lasso.points = {{x0, y0, false}, {x1, y0, true}, {x1, y1, false}, {x0, y1, false}};
    lasso.isMinus = minus;
    return lasso;
}

ShapeInfo LassoItem(const std::vector<Lasso>& lassos)
{
    LassoInfo item(IToolsId::NONE);
    // The lassos keep their order in the item, which matters because the first one picks the
    // starting mask and later ones draw over earlier ones.
    item.GetRenderingType().Lassos() = lassos;
    return ShapeInfo(item);
}

TEST(PaintLasso, FillsEachLassoOverTheStartTheFirstOneDecides)
{
    struct Case {
        const char* name;
        std::vector<Lasso> lassos;
        Rows expected;
        // The arguments are left, right, top and bottom, with right and bottom exclusive: columns
        // 2 to 4 and rows 1 to 3 give (2, 5, 1, 4).
        Proc::CropInfo rect;
    };
    // A leading minus lasso starts from a full mask, so the whole 6 x 5 mask counts as touched.
    // This holds even when that lasso has no points: the mask starts full and adding pixel (1, 1)
    // changes nothing. In "add then cut" the rectangle is the union of both squares, columns 0 to
    // 5 and rows 0 to 4, although the cut leaves column 5 empty.
    const Case cases[] = {
        {"one square",
         {Square(2, 1, 4, 3, false)},
         {"......", "..###.", "..###.", "..###.", "......"},
         Proc::CropInfo(2, 5, 1, 4)},
        {"minus first",
         {Square(1, 1, 2, 3, true)},
         {"######", "#..###", "#..###", "#..###", "######"},
         Proc::CropInfo(0, 6, 0, 5)},
        {"add then cut",
         {Square(0, 0, 4, 4, false), Square(2, 2, 5, 3, true)},
         {"#####.", "#####.", "##....", "##....", "#####."},
         Proc::CropInfo(0, 6, 0, 5)},
        {"a lasso without points is skipped",
         {Lasso{{}, true}, Square(1, 1, 1, 1, false)},
         {"######", "######", "######", "######", "######"},
         Proc::CropInfo(0, 6, 0, 5)},
        {"no lassos",
         {},
         {"......", "......", "......", "......", "......"},
         Proc::CropInfo::Empty()},
        {"past the edges, the rectangle stays on the mask",
         {Square(-3, -2, 1, 1, false)},
         {"##....", "##....", "......", "......", "......"},
         Proc::CropInfo(0, 2, 0, 2)},
        {"entirely off the mask",
         {Square(-9, -9, -2, -2, false)},
         {"......", "......", "......", "......", "......"},
         Proc::CropInfo::Empty()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask starts with old content and the rectangle with unrelated numbers, so a case
        // passes only if both are overwritten. "no lassos" relies on this: the mask must be
        // cleared and the rectangle set to empty.
        SP<Proc::IDataVideo> mask = MaskOf({"cccccc", "cccccc", "cccccc", "cccccc", "cccccc"});
        Proc::CropInfo rect(1, 2, 3, 4);

        CoreUtil::PaintLasso(LassoItem(c.lassos), mask, rect, false);

        EXPECT_EQ(RowsOf(*mask), c.expected);
        EXPECT_EQ(rect, c.rect);
    }
}

TEST(PaintLasso, RefusesAShapeOfAnotherKind)
{
    SP<Proc::IDataVideo> mask = EmptyMask(4, 4);
    Proc::CropInfo rect;
    // An ellipse item holds no lassos, so asking for them must throw rather than paint an empty
    // mask.
    EXPECT_THROW(CoreUtil::PaintLasso(ShapeInfo(EllipseInfo(IToolsId::NONE)), mask, rect, false),
                 DaxenShapeInfoBadCast);
}

} // namespace
