// The smooth selection painters, built directly as the painters that wrap them build them: the
// pixel operations of the brush, the blur each outline asks for, the filled shapes, and what an
// open outline or a transparent picture leaves.
#include "Applications/Daxen/Painters/SelSmooth.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

#include <typeinfo>

namespace DaxenTest {
namespace {

using Daxen::Painters::DaxenPainterSelSmooth;
using Daxen::Painters::DaxenPainterSelSmoothLasso;
using Daxen::Painters::DaxenPainterSelSmoothRectangle;
using Points = std::vector<std::pair<int, int>>;
using Point = Proc::Geometry::Point<int>;

// Drives the smooth selection painters over a small picture and compares the working mask byte by
// byte with one drawn by OpenCV. A test first sets picture, brush and tool settings, then builds
// the painter from Init(), feeds it points and calls Save. The shapes reach the mask in Save,
// where the blur also runs. Painters are wrapped in Opened where a test reads the mask or the
// changed state, and built plain where only the recorded blur runs matter.
class SelSmoothTest : public PainterLab {
protected:
    BlurRecorder blur;
};

// One mask byte under one stamp byte, in both modes.
TEST_F(SelSmoothTest, TheBrushRaisesToTheStampOrLowersToItsComplement)
{
    struct Case {
        bool eraser;
        std::uint8_t mask;
        std::uint8_t stamp;
        std::uint8_t expected;
    };
    // The eraser yields min(mask, 255 - stamp): 200 under 100 becomes 155, and 100 under 200
    // becomes 55. The brush yields max(mask, stamp), so 50 under 30 stays 50.
    const Case cases[] = {
        {true, 200, 255, 0}, {true, 200, 100, 155}, {true, 200, 0, 200}, {true, 100, 200, 55},
        {false, 50, 30, 50}, {false, 50, 80, 80},   {false, 50, 0, 50},
    };
    UsePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eraser " << c.eraser << ", mask " << int(c.mask)
                                        << ", stamp " << int(c.stamp));
        UseStamp(c.stamp);
        StartFrom(c.mask);
        Tool<Daxen::SettingsPainterOneInputEffectBrush>()->SetIsEraser(c.eraser);
        Opened<DaxenPainterSelSmooth> painter(Init());
        painter.PaintXY(5, 5);
        const cv::Mat mask = painter.Mask();
        EXPECT_EQ(mask.at<std::uint8_t>(5, 5), c.expected);
        // The start mask is uniform, so this counts the touched pixels: one at most. Where the
        // result equals the start, as for an eraser with stamp 0, Changed() must stay false
        // although a point was painted.
        EXPECT_EQ(cv::countNonZero(mask != c.mask), c.expected == c.mask ? 0 : 1);
        EXPECT_EQ(painter.Changed(), c.expected != c.mask);
    }
}

TEST_F(SelSmoothTest, ABrushStrokeWhollyOverTransparentPixelsEndsUnchanged)
{
    struct Case {
        std::uint8_t alpha;
        bool changed;
    };
    for (const Case& c : {Case{0, false}, Case{255, true}}) {
        SCOPED_TRACE(testing::Message() << "picture alpha " << int(c.alpha));
        UsePicture(cv::Mat(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(c.alpha)));
        UseBrush(5, 0);
        Tool<Daxen::SettingsPainterOneInputEffectBrush>();
        Opened<DaxenPainterSelSmooth> painter(Init());
        Drive(painter, {{10, 10}, {20, 10}});
        // The stroke sets the flag whatever the alpha is; only Save takes the transparent pixels
        // out again. The flag is therefore read on both sides of Save.
        ASSERT_TRUE(painter.Changed());
        painter.Save(false);
        EXPECT_EQ(painter.Changed(), c.changed);
        EXPECT_EQ(cv::countNonZero(painter.Mask()) > 0, c.changed);
    }
}

TEST_F(SelSmoothTest, SettingsOfAnotherClassAreRefused)
{
    UsePicture();
    UseBrush(5, 0);
    Tool<Daxen::SettingsPainterSelBrush>();
    // The constructor itself must throw, before any stroke can run with settings of the wrong
    // class.
    EXPECT_THROW(DaxenPainterSelSmooth painter(Init()), std::bad_cast);
    Tool<Daxen::SettingsPainterOneInputEffectLasso>();
    // Lasso settings belong to the same family as the rectangle's, yet the rectangle painter still
    // refuses them.
    EXPECT_THROW(DaxenPainterSelSmoothRectangle painter(Init()), std::bad_cast);
}

// The blur follows the shorter extent of the shape and the brush's smoothness, capped.
TEST_F(SelSmoothTest, TheBlurDeviationFollowsTheShorterExtentAndTheSmoothness)
{
    struct Case {
        const char* name;
        bool rectangle;
        Points points;
        std::uint32_t smooth;
        double deviation;
    };
    // The rows fit shorter extent * smoothness / 1000, held to 1024: 10 * 50 / 1000 = 0.5, while
    // 10000 * 200 / 1000 = 2000 is cut. A lasso's extent is the plain difference of its
    // coordinates, 30 - 10 = 20. A rectangle counts its last pixel too, so 5 to 10 is 6 high and
    // gives 0.3.
    const Case cases[] = {
        {"lasso 20 x 10", false, {{10, 10}, {30, 10}, {30, 20}, {10, 10}}, 50, 0.5},
        {"lasso 10000 x 10000",
         false,
         {{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}, {-5000, -5000}},
         200,
         1024.0},
        {"lasso 20 x 10 without smoothness",
         false,
         {{10, 10}, {30, 10}, {30, 20}, {10, 10}},
         0,
         0.0},
        {"rectangle 10 x 6", true, {{5, 5}, {14, 10}}, 50, 0.3},
    };
    UsePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseBrush(5, c.smooth);
        // Runs pile up over the cases, so the count is taken first and must grow by exactly one;
        // only then does back() belong to this case. Smoothness 0 still has to record a run, with
        // deviation 0.
        const std::size_t before = blur.Runs().size();
        if (c.rectangle) {
            Tool<Daxen::SettingsPainterOneInputEffectRectangle>();
            DaxenPainterSelSmoothRectangle painter(Init());
            Drive(painter, c.points);
            painter.Save(false);
        } else {
            Tool<Daxen::SettingsPainterOneInputEffectLasso>();
            DaxenPainterSelSmoothLasso painter(Init());
            Drive(painter, c.points);
            painter.Save(false);
        }
        ASSERT_EQ(blur.Runs().size(), before + 1);
        const BlurRecorder::Run& run = blur.Runs().back();
        EXPECT_EQ(run.algorithm, 1u);
        EXPECT_DOUBLE_EQ(run.devX, c.deviation);
        EXPECT_DOUBLE_EQ(run.devY, c.deviation);
    }
}

// The outline, edge included, raises the working mask; higher bytes stay.
TEST_F(SelSmoothTest, TheLassoRaisesTheMaskToTheFilledOutline)
{
    UsePicture();
    UseBrush(5, 0);
    StartFrom(0);
    // Marks x = 15, y = 12, inside the outline, with a byte above the 90 that the fill writes.
    // Rows lie a pitch apart, which need not equal the width. The mark has to be in place before
    // the painter is built.
    startMask->GetPlane(0).GetData()[12 * startMask->GetPlane(0).GetPitch() + 15] = 200;
    Tool<Daxen::SettingsPainterOneInputEffectLasso>();
    Opened<DaxenPainterSelSmoothLasso> painter(Init());
    Drive(painter, {{10, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 10}});
    painter.Save(false);

    cv::Mat expected = cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1);
    // Both end points belong to the shape, so x from 10 to 30 is 21 pixels and y from 10 to 20 is
    // 11.
    expected(cv::Rect(10, 10, 21, 11)).setTo(90);
    expected.at<std::uint8_t>(12, 15) = 200;
    EXPECT_EQ(cv::countNonZero(painter.Mask() != expected), 0);
    EXPECT_TRUE(painter.Changed());
    // The order is left, right, top, bottom, with right and bottom one past the last changed
    // pixel.
    EXPECT_EQ(painter.ChangedRect(), Proc::CropInfo(10, 31, 10, 21));
}

TEST_F(SelSmoothTest, AnOpenOrInvertedLassoLeavesTheMask)
{
    struct Case {
        const char* name;
        Points points;
        bool invert;
        bool changed;
        int selected;
    };
    // The first outline stops at (11, 10), one pixel short of its start. The second does close,
    // but has only two distinct points and so no area.
    const Case cases[] = {
        {"open", {{10, 10}, {30, 10}, {30, 20}, {11, 10}}, false, false, 0},
        {"three points", {{10, 10}, {30, 10}, {10, 10}}, false, false, 0},
        // Invert on an empty mask of an opaque picture selects everything.
        {"inverted", {{10, 10}, {30, 10}, {30, 20}, {10, 10}}, true, true, WIDTH * HEIGHT},
    };
    UsePicture();
    UseBrush(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool<Daxen::SettingsPainterOneInputEffectLasso>();
        Opened<DaxenPainterSelSmoothLasso> painter(Init());
        Drive(painter, c.points);
        // Invert comes after the outline is complete and before Save, so Save meets a closed
        // outline on an inverted stroke.
        if (c.invert)
            painter.Invert();
        painter.Save(false);
        EXPECT_EQ(painter.Changed(), c.changed);
        EXPECT_EQ(cv::countNonZero(painter.Mask()), c.selected);
        // A filled lasso records a blur run even at smoothness 0, as the deviation test expects,
        // so an empty list shows that Save blurred no shape.
        EXPECT_TRUE(blur.Runs().empty());
    }
}

// Square corners: the drag's two corners, ordered and clamped to the picture; the second is one
// past the last point.
TEST_F(SelSmoothTest, TheRectangleCoversTheOrderedClampedCorners)
{
    struct Case {
        Points drag;
        cv::Rect covered;
    };
    // One is added to the second corner before the two are ordered, so direction matters: (5, 5)
    // to (10, 10) ends at 11 and covers 6 x 6, while the reverse drag runs from 6 to 10 and covers
    // 4 x 4. Clamping comes on top: (-5, -5) to (3, 2) keeps columns 0 to 3 and rows 0 to 2.
    const Case cases[] = {
        {{{10, 10}, {5, 5}}, cv::Rect(6, 6, 4, 4)},     {{{5, 5}, {10, 10}}, cv::Rect(5, 5, 6, 6)},
        {{{7, 7}, {7, 7}}, cv::Rect(7, 7, 1, 1)},       {{{-5, -5}, {3, 2}}, cv::Rect(0, 0, 4, 3)},
        {{{35, 25}, {60, 50}}, cv::Rect(35, 25, 5, 5)}, {{{-20, -20}, {-10, -10}}, cv::Rect()},
    };
    UsePicture();
    UseBrush(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "drag to " << c.drag.back().first << "," << c.drag.back().second);
        Tool<Daxen::SettingsPainterOneInputEffectRectangle>();
        Opened<DaxenPainterSelSmoothRectangle> painter(Init());
        Drive(painter, c.drag);
        painter.Save(false);
        cv::Mat expected = cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1);
        expected(c.covered).setTo(90);
        EXPECT_EQ(cv::countNonZero(painter.Mask() != expected), 0);
    }
}

TEST_F(SelSmoothTest, TheCornerRadiusIsAPercentageOfHalfTheShorterSide)
{
    struct Case {
        std::uint32_t radius;
        std::int32_t w;
        std::int32_t h;
        std::int32_t pixels;
    };
    // Fractions round up: 50 % of half of 6 is 1.5 and gives 2, and 1 % is 0.03 and still gives 1.
    // 1000 % would be 30 and is held to the shorter side, 6.
    const Case cases[] = {
        {100, 10, 6, 3},
        {50, 10, 6, 2},
        {1, 10, 6, 1},
        {100, 6, 10, 3},
        // A stored percentage above 200 would reach outside the rectangle.
        {1000, 10, 6, 6},
        {100, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaxenPainterSelSmoothRectangle::CornerRadius(c.radius, c.w, c.h), c.pixels)
            << c.radius << "% of " << c.w << " x " << c.h;
}

// Rounded corners stay inside the rectangle, also for a percentage far above 100 at the
// picture's corner.
TEST_F(SelSmoothTest, RoundedCornersStayInsideTheRectangle)
{
    struct Case {
        std::uint32_t radius;
        Points drag;
        cv::Rect box;
    };
    const Case cases[] = {
        {100, {{5, 5}, {14, 10}}, cv::Rect(5, 5, 10, 6)},
        {1000, {{0, 0}, {9, 5}}, cv::Rect(0, 0, 10, 6)},
        {1000, {{30, 24}, {39, 29}}, cv::Rect(30, 24, 10, 6)},
    };
    UsePicture();
    UseBrush(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << "% at " << c.box);
        Tool<Daxen::SettingsPainterOneInputEffectRectangle>()->SetRadius(c.radius);
        Opened<DaxenPainterSelSmoothRectangle> painter(Init());
        Drive(painter, c.drag);
        painter.Save(false);
        cv::Mat mask = painter.Mask();
        // Without this check a painter that drew nothing would pass the one below.
        EXPECT_GT(cv::countNonZero(mask(c.box)), 0);
        // mask(c.box) is a view into the same pixels, so this blanks the box in mask itself and
        // leaves only what was painted outside.
        mask(c.box).setTo(0);
        EXPECT_EQ(cv::countNonZero(mask), 0) << "painted outside the rectangle";
    }
    // 10 x 6 at 100 %: radius 3, so the top-left corner is cut and the row three below the top
    // spans the whole width.
    Tool<Daxen::SettingsPainterOneInputEffectRectangle>()->SetRadius(100);
    Opened<DaxenPainterSelSmoothRectangle> painter(Init());
    Drive(painter, {{5, 5}, {14, 10}});
    painter.Save(false);
    const cv::Mat mask = painter.Mask();
    EXPECT_EQ(mask.at<std::uint8_t>(5, 5), 0);
    // With the circle's centre at (8, 8), pixel x = 7, y = 5 is 1 across and 3 up: 1 + 9 > 9, so
    // it is cut.
    EXPECT_EQ(mask.at<std::uint8_t>(5, 7), 0);
    EXPECT_EQ(cv::countNonZero(mask(cv::Rect(5, 8, 10, 1))), 10);
}

TEST_F(SelSmoothTest, TheFillsSetTheirBoxAndACornerClearsOutsideItsCircle)
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
    frame->FillPlane(0, 255);
    // The box runs from 0 up to but not including 4, so the centre (4, 4) lies outside it.
    // Starting from 255 tells a cleared pixel, 0, from an untouched one.
    DaxenPainterSelSmoothRectangle::FillCorner(frame, 90, Point(0, 0), Point(4, 4), Point(4, 4));
    cv::Mat mask = Pixels(frame);
    const auto at = [&](int x, int y) { return mask.at<std::uint8_t>(y, x); };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(0, 3), 0);  // 16 + 1 > 16
    EXPECT_EQ(at(1, 3), 90); // 9 + 1
    EXPECT_EQ(at(3, 3), 90);
    EXPECT_EQ(at(4, 4), 255) << "outside the box";

    frame->FillPlane(0, 0);
    DaxenPainterSelSmoothRectangle::FillRect(frame, 90, Point(5, 5), Point(5, 9));
    EXPECT_EQ(cv::countNonZero(Pixels(frame)), 0) << "an empty box";
    DaxenPainterSelSmoothRectangle::FillRect(frame, 90, Point(-3, -3), Point(2, 2));
    // Only 2 x 2 pixels of this box lie inside the frame. The farthest from the centre is at
    // distance 1 + 1 squared, far inside the circle, so all four are filled.
    DaxenPainterSelSmoothRectangle::FillCorner(frame, 90, Point(WIDTH - 2, HEIGHT - 2),
                                               Point(WIDTH + 3, HEIGHT + 3),
                                               Point(WIDTH - 2, HEIGHT - 2));
    mask = Pixels(frame);
    EXPECT_EQ(cv::countNonZero(mask), 4 + 4) << "the parts inside the frame";
    EXPECT_EQ(cv::countNonZero(mask(cv::Rect(0, 0, 2, 2))), 4);
}

TEST_F(SelSmoothTest, ARectangleWithoutASecondCornerDoesNothing)
{
    UsePicture();
    UseBrush(5, 0);
    Tool<Daxen::SettingsPainterOneInputEffectRectangle>();
    Opened<DaxenPainterSelSmoothRectangle> painter(Init());
    // Start sets the first corner only. A PaintXY at the same point would already make a 1 x 1
    // rectangle, as the (7, 7) drag shows; without one, Save has no shape to fill, blur or count.
    painter.Start(5, 5);
    painter.Save(false);
    EXPECT_EQ(cv::countNonZero(painter.Mask()), 0);
    EXPECT_EQ(painter.GetStatistic()["Painted count"].GetInt64(), 0);
    EXPECT_TRUE(blur.Runs().empty());
}

} // namespace
} // namespace DaxenTest
