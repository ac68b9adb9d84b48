// Where a foreground lands on a picture, how it is kept inside a new background, and the
// composition of its pixels.
#include "Applications/Daxen/CoreUtil/BackgroundCompose.h"

#include "Platform/Proc/DataVideoFF.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Daxen::CoreUtil;

TEST(PlaceForeground, NarrowsThePartToThePicture)
{
    // The edges are left, right, top, bottom, with right and bottom exclusive: 10 columns by 6
    // rows.
    const Proc::CropInfo whole(0, 10, 0, 6);
    // The box and the part are in foreground pixels, x and y are fractions of the picture, and atX
    // and atY are picture pixels. With a margin left out, the drawing position moves along by the
    // same amount: corner (45, 22) plus (2, 1) gives (47, 23).
    const struct Case {
        const char* name;
        Proc::CropInfo box;
        double x, y;
        bool onPicture;
        Proc::CropInfo part;
        std::int64_t atX, atY;
    } cases[] = {
        // A 10 x 6 foreground on 100 x 50: centre (50, 25) puts its corner at (45, 22).
        {"inside, whole", whole, 0.5, 0.5, true, whole, 45, 22},
        {"inside, margin left out", Proc::CropInfo(2, 7, 1, 4), 0.5, 0.5, true,
         Proc::CropInfo(2, 7, 1, 4), 47, 23},
        // Left edge at 2 - 5 + 0.5 = -2.5, truncated to -2: two columns cut away, drawn at 0.
        {"hanging out left", whole, 0.02, 0.5, true, Proc::CropInfo(2, 10, 0, 6), 0, 22},
        {"hanging out right and below", whole, 0.99, 0.98, true, Proc::CropInfo(0, 6, 0, 4), 94,
         46},
        {"right of the picture", whole, 1.2, 0.5, false, {}, 0, 0},
        {"above the picture", whole, 0.5, -0.2, false, {}, 0, 0},
        // Corner at exactly 100: no column left to draw.
        {"touching the right edge", whole, 1.05, 0.5, false, {}, 0, 0},
        {"nothing visible", Proc::CropInfo(10, 0, 6, 0), 0.5, 0.5, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const ForegroundPlacement placed = PlaceForeground(10, 6, c.box, 100, 50, c.x, c.y);
        EXPECT_EQ(placed.onPicture, c.onPicture) << c.name;
        // Part and position are compared only for a foreground that lands on the picture; the
        // second test avoids follow-on failures when the flag itself was wrong.
        if (!c.onPicture || !placed.onPicture)
            continue;
        EXPECT_EQ(placed.part, c.part) << c.name;
        EXPECT_EQ(placed.x, c.atX) << c.name;
        EXPECT_EQ(placed.y, c.atY) << c.name;
    }
}

TEST(KeepForegroundInside, MovesInAndShrinksAsLargeForegroundsNeed)
{
    // The pose is centre x, centre y, both scales and the angle, with the centre as a fraction of
    // the background. A foreground 500 wide on 1000 covers half of it, so its centre must stay
    // within 0.25 to 0.75. At scale 0.5 it covers a quarter, and the limit moves to 1 - 0.125 =
    // 0.875.
    const struct Case {
        const char* name;
        std::int64_t fw, fh, bw, bh;
        ForegroundPose pose;
        double x, y, scale;
        bool changed;
    } cases[] = {
        {"over the right edge", 500, 100, 1000, 1000, {0.95, 0.5, 1, 1, 0}, 0.75, 0.5, 1, true},
        {"over the left edge", 500, 100, 1000, 1000, {0.1, 0.5, 1, 1, 0}, 0.25, 0.5, 1, true},
        {"inside", 500, 100, 1000, 1000, {0.4, 0.3, 1, 1, 0}, 0.4, 0.3, 1, false},
        // The larger of 999/2000 and 1000/2001.
        {"wider than the background",
         2000,
         1000,
         1000,
         1000,
         {0.5, 0.5, 1, 1, 0},
         0.5,
         0.5,
         1000.0 / 2001,
         true},
        {"scaled: not shrunk", 2000, 1000, 1000, 1000, {0.5, 0.5, 0.5, 0.5, 0}, 0.5, 0.5, 1, false},
        {"turned: not shrunk", 2000, 1000, 1000, 1000, {0.5, 0.5, 1, 1, 30}, 0.5, 0.5, 1, false},
        {"scale counts in the span",
         500,
         100,
         1000,
         1000,
         {0.9, 0.5, 0.5, 1, 0},
         0.875,
         0.5,
         1,
         true},
    };
    for (const Case& c : cases) {
        const KeptForeground kept = KeepForegroundInside(c.fw, c.fh, c.bw, c.bh, c.pose);
        EXPECT_NEAR(kept.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(kept.y, c.y, 1e-9) << c.name;
        EXPECT_NEAR(kept.scale, c.scale, 1e-9) << c.name;
        // The flag is checked separately, since a caller cannot tell from a scale of 1 alone
        // whether the centre was moved.
        EXPECT_EQ(kept.changed, c.changed) << c.name;
    }
}

TEST(OpaqueBox, CoversThePixelsThatAreNotTransparent)
{
    const SP<Proc::IDataVideo> alpha =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(6, 4));
    // The plane is cleared first so that the two pixels set below are the only ones that are not
    // transparent.
    alpha->FillPlane(0, 0);
    EXPECT_TRUE(OpaqueBox(*alpha).IsEmpty());
    *alpha->GetPlane(0).GetOffsetPtr(4, 1) = 1;
    *alpha->GetPlane(0).GetOffsetPtr(1, 2) = 255;
    // Pixel (4, 1) sets the right and top edges, (1, 2) the left and bottom ones; the exclusive
    // ends are 4 + 1 and 2 + 1. An alpha of 1 counts as much as 255.
    EXPECT_EQ(OpaqueBox(*alpha), Proc::CropInfo(1, 5, 1, 3));
}
