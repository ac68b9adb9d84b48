// Selection outlines over a fake engine: tracing by value, smoothing with the re-trace, moving,
// hit-testing, visibility on pictures with and without alpha, and cutting.
#include "Applications/Daxen/CoreUtil/MaskContours.h"

#include "Applications/Daxen/CoreUtil/PaintContours.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/CoreUtil/FakeDrawer.h"
#include "tests/Applications/Daxen/CoreUtil/MaskRows.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace DaxenTest;

namespace {

using Point = Proc::Geometry::Point<int>;
using Contours = IMaskContours::Contours;

// The three colour values differ so that the cut test can check their byte order in memory, which
// reads back as 30, 20, 10. alpha matters only for a format that stores it: PIX_FMT_BGRA does,
// PIX_FMT_BGR24 does not.
SP<Proc::IDataVideo> Picture(PixFmt format, int width, int height, std::uint8_t alpha = 255)
{
    auto picture = Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height));
    picture->Fill(Proc::Color(10, 20, 30, alpha));
    return picture;
}

// The pixels the outlines cover, drawn as the engine redraws a selection.
Rows Painted(const Contours& contours, int width, int height)
{
    // Comparing painted pixels instead of points keeps a test independent of where an outline
    // starts and how many points it has. A covered pixel reads back as '#'.
    SP<Proc::IDataVideo> frame = EmptyMask(width, height);
    CoreUtil::PaintContours(contours, frame, false);
    return RowsOf(*frame);
}

class MaskContoursTest : public ::testing::Test {
protected:
    // A ring of 90 around a hole, with a pixel of 91 beside it, on a 7 x 6 picture.
    const Rows ring = {".......", ".aaaa..", ".a..a.b", ".a..a..", ".aaaa..", "......."};

    MaskContoursTest()
    {
        drawer.picture = Picture(PIX_FMT_BGR24, 7, 6);
        drawer.mask = MaskOf(ring);
    }

    // Create with only a rectangle leaves the contours without a mask, and then GetIsInside,
    // GetIsVisible and GetFrame find nothing, so SetMask must follow. rect is half-open and
    // ordered left, right, top, bottom: (1, 5, 1, 5) spans columns 1 to 4 and rows 1 to 4, the
    // ring without the 91 pixel at column 6.
    SP<IMaskContours> WithMask(const Rows& rows, const Proc::CropInfo& rect)
    {
        SP<IMaskContours> contours = CoreUtil::MaskContours::Create(drawer, rect);
        contours->SetMask(MaskOf(rows), rect);
        return contours;
    }

    // The contours go on asking this object after Create: tests swap its picture or set
    // renderNothing later and expect the next call to notice. As a fixture member it outlives the
    // contours, which are locals of the test bodies.
    FakeDrawer drawer;
};

TEST_F(MaskContoursTest, TracesThePixelsOfTheListedValues)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> values;
        Rows expected;
        std::size_t outlines;
    };
    // The ring gives two outlines, one around it and one around its hole, and painting both must
    // leave the hole empty. The lone 91 at (6, 2) is in the mask and still gives none, so its
    // expected rows equal those for 92, which the mask lacks.
    const Case cases[] = {
        {"the ring and its hole",
         {90},
         {".......", ".####..", ".#..#..", ".#..#..", ".####..", "......."},
         2},
        {"a single pixel has no outline",
         {91},
         {".......", ".......", ".......", ".......", ".......", "......."},
         0},
        {"a value nobody painted",
         {92},
         {".......", ".......", ".......", ".......", ".......", "......."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto contours = CoreUtil::MaskContours::Create(drawer, MaskOf(ring), c.values);
        // With smooth value 0 and equal inside and outside values the outlines come back as
        // traced.
        const Contours& traced = contours->GetMaskContours(0, 0, 0);

        EXPECT_EQ(traced.size(), c.outlines);
        EXPECT_EQ(Painted(traced, 7, 6), c.expected);
        EXPECT_FALSE(contours->GetFrame()) << "the traced mask is not kept";
        // (1, 1) is a 90 in ring, so a kept mask would answer true here.
        EXPECT_FALSE(contours->GetIsInside(Point(1, 1)));
    }
}

TEST_F(MaskContoursTest, ANullMaskHasNoOutlines)
{
    const auto contours = CoreUtil::MaskContours::Create(drawer, nullptr, {90});
    EXPECT_TRUE(contours->GetMaskContours(0, 0, 0).empty());
}

TEST_F(MaskContoursTest, SmoothingKeepsTheTracedOutlinesAndIsCachedBySmoothValue)
{
    const auto contours = CoreUtil::MaskContours::Create(drawer, drawer.mask, {90});
    const Contours traced = contours->GetMaskContours(0, 0, 0);
    const Contours smoothed = contours->GetMaskContours(3, 0, 0);
    EXPECT_EQ(smoothed.size(), traced.size());

    // Smoothing clamps into the current picture: a smaller one shows when it runs again.
    drawer.picture = Picture(PIX_FMT_BGR24, 2, 2);
    // Smoothing again now would clamp the points to 2 x 2, so equality with the earlier copy shows
    // that value 3 came from the cache. Value 4 has not been asked for before, so it is computed
    // against the small picture and no coordinate may exceed 1.
    EXPECT_EQ(contours->GetMaskContours(3, 0, 0), smoothed);
    EXPECT_EQ(contours->GetMaskContours(0, 0, 0), traced);
    for (const auto& outline : contours->GetMaskContours(4, 0, 0))
        for (const Point& point : outline)
            EXPECT_TRUE(point.X <= 1 && point.Y <= 1) << point.X << ", " << point.Y;
    EXPECT_EQ(drawer.maskRequests, 0) << "equal inside and outside never re-trace";
}

TEST_F(MaskContoursTest, ReTracesSmoothedOutlinesAgainstTheCurrentMaskOncePerPair)
{
    const auto contours = CoreUtil::MaskContours::Create(drawer, drawer.mask, {90});

    // Every pixel of the mask is 90 or 0 or 91; with (90, 0) only the 91 pixel keeps what the
    // smoothed drawing made of it.
    const Contours& retraced = contours->GetMaskContours(5, 90, 0);
    // Pixels of 90 must end up covered and pixels of 0 uncovered, whatever smoothing did to them.
    // The result for the 91 pixel at (6, 2) is left open, so the next line blanks it to match the
    // expected rows.
    Rows expected = Painted(retraced, 7, 6);
    expected[2][6] = '.';
    EXPECT_EQ(expected,
              Selected(Rows{".......", ".aaaa..", ".a..a..", ".a..a..", ".aaaa..", "......."}));
    EXPECT_EQ(drawer.maskRequests, 1);

    // The smooth value changes to 7 while the pair stays (90, 0), so a repeat is recognised by the
    // pair alone. The pair (91, 0) below is new and costs the second request.
    contours->GetMaskContours(7, 90, 0);
    EXPECT_EQ(drawer.maskRequests, 1) << "the same pair is not traced again";
    contours->GetMaskContours(5, 91, 0);
    EXPECT_EQ(drawer.maskRequests, 2);
}

TEST_F(MaskContoursTest, CheckShiftKeepsTheRectangleOnThePicture)
{
    drawer.picture = Picture(PIX_FMT_BGR24, 200, 200);
    struct Case {
        Point wanted;
        Point allowed;
    };
    // The rectangle spans [10, 110) by [20, 120) on 200 x 200 pixels, so X may move from -10 to 90
    // (110 + 90 = 200) and Y from -20 to 80 (120 + 80 = 200). Each axis is clamped on its own:
    // {500, -50} becomes {90, -20}. The last two cases sit exactly on the limits and must come
    // back unchanged.
    const Case cases[] = {
        {{500, -50}, {90, -20}}, {{-500, 500}, {-10, 80}}, {{3, -4}, {3, -4}},
        {{90, 80}, {90, 80}},    {{-10, -20}, {-10, -20}},
    };
    const auto contours =
        WithMask(Rows(200, std::string(200, '.')), Proc::CropInfo(10, 110, 20, 120));
    for (const Case& c : cases) {
        const Point allowed = contours->CheckShift(c.wanted);
        EXPECT_EQ(allowed.X, c.allowed.X) << c.wanted.X << ", " << c.wanted.Y;
        EXPECT_EQ(allowed.Y, c.allowed.Y) << c.wanted.X << ", " << c.wanted.Y;
    }
}

TEST_F(MaskContoursTest, ShiftMovesOutlinesRectangleAndMaskButNotTheCallersMask)
{
    const SP<Proc::IDataVideo> given = MaskOf(ring);
    // Create traces the outlines but keeps no mask, so the same mask is handed over again with
    // SetMask; Shift then has outlines, a rectangle and a mask to move.
    const auto contours = CoreUtil::MaskContours::Create(drawer, given, {90});
    contours->SetMask(given, Proc::CropInfo(1, 5, 1, 5));
    // A copy, so that Shift cannot move the expected points along with the real ones.
    Contours expected = contours->GetMaskContours(0, 0, 0);
    for (auto& outline : expected)
        for (auto& point : outline)
            point = point + Point(2, 0);

    contours->Shift(Point(2, 0));

    EXPECT_EQ(contours->GetMaskContours(0, 0, 0), expected);
    EXPECT_EQ(contours->CheckShift(Point(-10, 10)).X, -3) << "the rectangle moved to [3, 7)";
    EXPECT_TRUE(contours->GetIsInside(Point(3, 1)));
    EXPECT_FALSE(contours->GetIsInside(Point(1, 1))) << "shifted in from the left as 0";
    // The pixel from (4, 2) arrives here, while (4, 2) receives the empty one from (2, 2). The 91
    // that was at (6, 2) would land on column 8 and drops off the picture.
    EXPECT_TRUE(contours->GetIsInside(Point(6, 2)));
    EXPECT_FALSE(contours->GetIsInside(Point(4, 2)));
    EXPECT_EQ(given->GetFrameInfo(), Conf::FrameInfo(7, 6));
    EXPECT_EQ(RowsOf(*given), ring);
}

TEST_F(MaskContoursTest, ShiftedMaskContent)
{
    const auto contours = WithMask(ring, Proc::CropInfo(1, 5, 1, 5));
    drawer.maskedAnswer = Picture(PIX_FMT_BGRA, 1, 1);

    // Rectangle and mask content must move together: under [2, 6) by [2, 6) the shifted mask then
    // shows the same 4 x 4 ring as before. If only one of them moved, the rows below would differ.
    contours->Shift(Point(1, 1));
    contours->GetFrame();

    ASSERT_EQ(drawer.maskedRequests.size(), 1u);
    const MaskedVideoSettings& request = drawer.maskedRequests[0];
    EXPECT_EQ(request.bounds, Proc::CropInfo(2, 6, 2, 6));
    EXPECT_EQ(RowsOf(*request.mask), (Rows{"aaaa", "a..a", "a..a", "aaaa"}));
}

TEST_F(MaskContoursTest, GetIsInsideReadsTheMaskWithinItsBounds)
{
    struct Case {
        Point point;
        bool inside;
    };
    // Both 90 and 91 count as inside. The points with -1, with x = 7 and with y = 6 lie just past
    // the four edges and must answer false.
    const Case cases[] = {{{1, 1}, true},   {{2, 2}, false}, {{6, 2}, true}, {{-1, 1}, false},
                          {{1, -1}, false}, {{7, 2}, false}, {{6, 6}, false}};
    const auto contours = WithMask(ring, Proc::CropInfo(1, 7, 1, 5));
    for (const Case& c : cases)
        EXPECT_EQ(contours->GetIsInside(c.point), c.inside) << c.point.X << ", " << c.point.Y;
    EXPECT_FALSE(CoreUtil::MaskContours::Create(drawer, Proc::CropInfo())->GetIsInside({1, 1}));
}

TEST_F(MaskContoursTest, VisibleOnAPictureWithoutAlphaWheneverAMaskIsSet)
{
    EXPECT_FALSE(CoreUtil::MaskContours::Create(drawer, Proc::CropInfo())->GetIsVisible());
    EXPECT_TRUE(drawer.fullRequests.empty());

    const auto contours = WithMask(ring, Proc::CropInfo(1, 5, 1, 5));
    EXPECT_TRUE(contours->GetIsVisible());
    ASSERT_EQ(drawer.fullRequests.size(), 1u);
    // The drawer gets margins, not edges: 1 on the left, 7 - 5 = 2 on the right, 1 on top and 6 -
    // 5 = 1 at the bottom.
    EXPECT_EQ(drawer.fullRequests[0], Proc::CropInfo(1, 2, 1, 1)) << "margins cut from each side";
}

TEST_F(MaskContoursTest, VisibilityOnAPictureWithAlphaNeedsASelectedPixelAboveFive)
{
    struct Case {
        std::uint8_t alpha;
        Point raised; // this pixel gets alpha 6
        bool visible;
    };
    // Alpha 5 everywhere is not visible, 6 everywhere is. In the two cases between, one pixel has
    // 6 on a picture of 0: (2, 2) lies in the hole of the ring and must not count, while (1, 2) is
    // selected and is enough. A raised point of -1 means none.
    const Case cases[] = {
        {5, {-1, -1}, false}, {0, {2, 2}, false}, {0, {1, 2}, true}, {6, {-1, -1}, true}};
    for (const Case& c : cases) {
        drawer.picture = Picture(PIX_FMT_BGRA, 7, 6, c.alpha);
        if (c.raised.X >= 0)
            drawer.picture->GetPlane(0).GetOffsetPtr(c.raised.X, c.raised.Y)[3] = 6;
        const auto contours = WithMask(ring, Proc::CropInfo(1, 5, 1, 5));
        EXPECT_EQ(contours->GetIsVisible(), c.visible) << int(c.alpha);
    }
}

TEST_F(MaskContoursTest, VisibilityIsKeptUntilSetMaskButNotWhenNothingWasRendered)
{
    const auto contours = WithMask(ring, Proc::CropInfo(1, 5, 1, 5));
    // A render that gives nothing answers false but is not remembered, or the contours would stay
    // invisible once the drawer delivers again. The second call asks anew and its true is kept, so
    // three calls make 2 requests.
    drawer.renderNothing = true;
    EXPECT_FALSE(contours->GetIsVisible());
    drawer.renderNothing = false;
    EXPECT_TRUE(contours->GetIsVisible());
    EXPECT_TRUE(contours->GetIsVisible());
    EXPECT_EQ(drawer.fullRequests.size(), 2u);

    // Content and rectangle are the same as before, and still SetMask drops the kept answer.
    contours->SetMask(MaskOf(ring), Proc::CropInfo(1, 5, 1, 5));
    EXPECT_TRUE(contours->GetIsVisible());
    EXPECT_EQ(drawer.fullRequests.size(), 3u);
}

TEST_F(MaskContoursTest, GetFrameRendersInsideTheMaskNarrowedToItsRectangle)
{
    drawer.maskedAnswer = Picture(PIX_FMT_BGRA, 4, 4);
    EXPECT_FALSE(CoreUtil::MaskContours::Create(drawer, Proc::CropInfo())->GetFrame());
    EXPECT_TRUE(drawer.maskedRequests.empty());

    const SP<Proc::IDataVideo> given = MaskOf(ring);
    const auto contours = CoreUtil::MaskContours::Create(drawer, Proc::CropInfo());
    contours->SetMask(given, Proc::CropInfo(1, 5, 1, 5));

    EXPECT_EQ(contours->GetFrame(), drawer.maskedAnswer);
    ASSERT_EQ(drawer.maskedRequests.size(), 1u);
    const MaskedVideoSettings& request = drawer.maskedRequests[0];
    EXPECT_FALSE(request.video);
    EXPECT_TRUE(request.values.empty());
    EXPECT_EQ(request.bounds, Proc::CropInfo(1, 5, 1, 5));
    // The mask is cut to 5 - 1 = 4 columns and rows, so its pixel (0, 0) belongs to the corner (1,
    // 1) of bounds.
    EXPECT_EQ(RowsOf(*request.mask), (Rows{"aaaa", "a..a", "a..a", "aaaa"}));
    EXPECT_EQ(given->GetFrameInfo(), Conf::FrameInfo(7, 6)) << "a view was narrowed";
}

// Alpha of every pixel as '#' (255), '.' (0) or '?'.
Rows AlphaRows(const Proc::IDataVideo& frame)
{
    // The frame must be BGRA, as alpha is read from the fourth byte of a pixel. CharOf also has
    // letters for 90 to 92, which lets a translucent picture be checked: alpha 92 shows as 'c'.
    const auto plane = frame.GetPlane(0);
    Rows rows(plane.GetRows(), std::string(plane.GetWidth(), '?'));
    for (int y = 0; y < plane.GetRows(); ++y)
        for (int x = 0; x < plane.GetWidth(); ++x)
            rows[y][x] = CharOf(plane.GetOffsetPtr(x, y)[3]);
    return rows;
}

TEST_F(MaskContoursTest, CutMakesTheSelectedPixelsOfACopyTransparent)
{
    const auto contours = WithMask({"a..", ".b.", "..."}, Proc::CropInfo(0, 2, 0, 2));
    const SP<const Proc::IDataVideo> opaque = Picture(PIX_FMT_BGR24, 3, 3);

    const SP<Proc::IDataVideo> cut = contours->Cut(opaque);

    ASSERT_EQ(cut->GetPixelFormat(), PIX_FMT_BGRA);
    // BGR24 has no alpha, so the copy is BGRA with 255 everywhere except at the selected (0, 0)
    // and (1, 1). A source with its own alpha, as further down, keeps that value outside the
    // selection.
    EXPECT_EQ(AlphaRows(*cut), (Rows{".##", "#.#", "###"}));
    const std::uint8_t* pixel = cut->GetPlane(0).GetOffsetPtr(2, 2);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(opaque->GetPixelFormat(), PIX_FMT_BGR24);

    const SP<Proc::IDataVideo> translucent = Picture(PIX_FMT_BGRA, 3, 3, 92);
    const SP<Proc::IDataVideo> cutAgain = contours->Cut(translucent);
    EXPECT_EQ(AlphaRows(*cutAgain), (Rows{".cc", "c.c", "ccc"}));
    EXPECT_EQ(AlphaRows(*translucent), (Rows{"ccc", "ccc", "ccc"})) << "the copy was cut";
}

TEST_F(MaskContoursTest, CutRefusesAFrameOfAnotherSize)
{
    // The mask is 3 x 3. One refused frame differs in width alone, one in both directions, and
    // null is refused with the same exception.
    const auto contours = WithMask({"a..", ".b.", "..."}, Proc::CropInfo(0, 2, 0, 2));
    EXPECT_THROW(contours->Cut(Picture(PIX_FMT_BGR24, 4, 3)), DaxenException);
    EXPECT_THROW(contours->Cut(Picture(PIX_FMT_BGRA, 2, 2)), DaxenException);
    EXPECT_THROW(contours->Cut(nullptr), DaxenException);
}

TEST_F(MaskContoursTest, CutWithoutAMaskClearsNothing)
{
    // Without a mask there is no size to compare, so the 3 x 2 frame is accepted and comes back
    // opaque.
    const auto contours = CoreUtil::MaskContours::Create(drawer, Proc::CropInfo());
    EXPECT_EQ(AlphaRows(*contours->Cut(Picture(PIX_FMT_BGR24, 3, 2))), (Rows{"###", "###"}));
}

} // namespace
