// Strokes the host sends from outside the picture, through the engine's painting interface:
// starting masks of another size than the picture, and points far off it or at the ends of
// the int range. Every stroke must end in bounded time, touch only the picture's own pixels,
// and still paint what lies inside.
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmoothRemoveBackground.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Frames.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using namespace Daxen;

constexpr std::uint8_t INDEX = IDaxenBrush::INDEX_DEFAULT;
constexpr int NO = IDaxenDrawerPainter::MAX_POS;

// Runs work on a thread of its own and waits a bounded time: a walk over every position of a
// far segment takes minutes, and must fail the test rather than hang the suite. A stroke still
// running at the deadline would outlive the engine, so the process ends there.
bool EndsInTime(const std::function<void()>& work)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the stroke did not end within 20 s";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    done.get();
    return true;
}

using ToolMaker = std::function<SP<const ISettingsPainter>()>;

struct NamedTool {
    const char* name;
    ToolMaker make;
};

// Every tool whose steps run the brush sweep, with those that hand each segment's end points
// to an effect.
std::vector<NamedTool> SweepTools()
{
    return {
        {"selection brush", [] { return PaintTest::Tool<SettingsPainterSelBrush>(); }},
        {"eraser", [] { return PaintTest::Tool<SettingsPainterSelEraser>(); }},
        {"colour brush", [] { return PaintTest::Tool<SettingsPainterColorBrush>(); }},
        {"clone", [] { return PaintTest::Tool<SettingsPainterClone>(); }},
        {"effect brush", [] { return PaintTest::Tool<SettingsPainterEffectBrush>(); }},
        {"effect blender", [] { return PaintTest::Tool<SettingsPainterEffectBlenderWithBrush>(); }},
        {"effect blender eraser",
         [] { return PaintTest::Tool<SettingsPainterEffectBlenderWithErase>(); }},
        {"package brush", [] { return PaintTest::Tool<SettingsPainterOneInputEffectBrush>(); }},
        {"package eraser", [] { return PaintTest::Tool<SettingsPainterOneInputEffectEraser>(); }},
        {"edge removal", [] { return PaintTest::Tool<SettingsPainterEdgeRemove>(); }},
    };
}

class DaxenPaintBounds : public PaintTest {
protected:
    void SetUp() override { Open(5, 0); }
    void TearDown() override { engine.reset(); }

    // A stroke through points, the first given to PaintStart (NO, NO: none).
    void Drive(const SP<const ISettingsPainter>& tool, const std::vector<Point>& points)
    {
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i)
            engine->Paint(points[i].first, points[i].second);
        engine->PaintStop(NO, NO, false);
    }

    SP<Proc::IDataVideo> MaskOf(int width, int height, PixFmt format = PIX_FMT_GRAY8) const
    {
        const SP<Proc::IDataVideo> mask =
            Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height, 1, 1));
        mask->FillPlane(0, INDEX);
        return mask;
    }
};

// --- Starting masks ---

TEST_F(DaxenPaintBounds, AStartingMaskOfAnotherSizeOrKindIsRefusedWithTheMaskSizeError)
{
    const struct Case {
        const char* name;
        int width;
        int height;
        PixFmt format;
    } masks[] = {
        {"a column wider", WIDTH + 1, HEIGHT, PIX_FMT_GRAY8},
        {"a row taller", WIDTH, HEIGHT + 1, PIX_FMT_GRAY8},
        {"narrower", WIDTH - 1, HEIGHT, PIX_FMT_GRAY8},
        {"not one byte a pixel", WIDTH, HEIGHT, PIX_FMT_BGRA},
    };
    const SP<const ISettingsPainter> tool = PaintTest::Tool<SettingsPainterSelBrush>();
    for (const Case& c : masks) {
        SCOPED_TRACE(c.name);
        try {
            engine->PaintInit(tool, MaskOf(c.width, c.height, c.format));
            ADD_FAILURE() << "accepted";
        } catch (const DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MASK_SIZE);
        }
        // Nothing of the refused call stays: the next stroke starts from the selection.
        Stroke(tool, {{10, 10}});
        EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), INDEX);
        EXPECT_EQ(Mask().at<std::uint8_t>(25, 35), 0);
        engine->Undo();
    }
}

TEST_F(DaxenPaintBounds, AStartingMaskThatNoLongerFitsThePictureFailsTheStart)
{
    // The mask fits when given; a paste then makes the picture larger.
    const SP<const ISettingsPainter> tool = PaintTest::Tool<SettingsPainterSelBrush>();
    engine->PaintInit(tool, MaskOf(WIDTH, HEIGHT));
    engine->Paste(ShapeInfo(*PixmapInfo::Create(IToolsId::COPYPASTE)),
                  PatternFrame(PIX_FMT_BGRA, WIDTH + 8, HEIGHT + 4, 4));
    ASSERT_EQ(engine->GetVideoInfo(CURRENT).width, WIDTH + 8);
    const std::size_t reports = core.ThrowEvents().size();
    try {
        engine->PaintStart(10, 10);
        ADD_FAILURE() << "started";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MASK_SIZE);
    }
    EXPECT_EQ(core.ThrowEvents().size(), reports + 1);
    EXPECT_TRUE(engine->Paint(12, 10).rect.IsEmpty()) << "no stroke runs";
}

// Every painter that replaces or reads its working mask keeps to the picture: the brush (and
// its inversion), the wand and the smooth background-removal brush that swaps in an outline.
TEST_F(DaxenPaintBounds, PaintersThatReadTheStartingMaskStayInsideThePicture)
{
    cv::Mat marks(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(IDaxenBrush::INDEX_SELECT_BACKGROUND));
    marks(cv::Rect(10, 8, 20, 14)).setTo(IDaxenBrush::INDEX_SELECT_FOREGROUND);
    SP<Proc::IDataVideo> segmented = engine->CreateEmptyMask();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            *segmented->GetPlane(0).GetOffsetPtr(x, y) = marks.at<std::uint8_t>(y, x);
    MaskInfo info;
    info.right = WIDTH;
    info.bottom = HEIGHT;
    info.infoEx =
        MaskInfo::MaskInfoEx(PaintTest::Tool<SettingsPainterSelBrushForegroundRemoveBackground>(),
                             Blender::IBlender::Initializer::Palette());
    engine->Paint(segmented, info);

    const NamedTool tools[] = {
        {"selection brush", [] { return PaintTest::Tool<SettingsPainterSelBrush>(); }},
        {"wand", [] { return PaintTest::Tool<SettingsPainterSelWand>(); }},
        {"smooth background removal",
         [] { return PaintTest::Tool<SettingsPainterSelSmoothRemoveBackgroundSelect>(); }},
    };
    for (const NamedTool& tool : tools) {
        SCOPED_TRACE(tool.name);
        // Each tool starts over the segmentation, the one the smooth brush works on.
        engine->Paint(segmented, info);
        EXPECT_THROW(engine->PaintInit(tool.make(), MaskOf(WIDTH + 1, HEIGHT)), DaxenException);
        engine->PaintInit(tool.make(), nullptr);
        engine->PaintStart(WIDTH - 1, HEIGHT - 1);
        engine->Paint(WIDTH + 3, HEIGHT + 3);
        engine->PaintInvert();
        EXPECT_TRUE(engine->PaintStop(NO, NO, false));
    }
}

// --- Far coordinates ---

TEST_F(DaxenPaintBounds, FarStepsEndInTimeAndPaintOnlyWhatCrossesThePicture)
{
    const struct Case {
        const char* name;
        std::vector<Point> points;
        // A pixel the stroke must have painted; (-1, -1) for none.
        Point inside;
    } cases[] = {
        {"two steps far to the right", {{5, 5}, {100000000, 5}, {5, 5}}, {20, 5}},
        {"from far left to far right through a row",
         {{-1000000000, 10}, {1000000000, 10}},
         {20, 10}},
        {"between the ends of the int range", {{INT_MIN, 0}, {INT_MAX - 1, 0}}, {-1, -1}},
        {"from a corner of the int range to the picture", {{INT_MIN, INT_MIN}, {5, 5}}, {5, 5}},
        // What these paint lies away from the picture's first column and row, far from where
        // the segments start.
        {"from a corner of the int range to the right half",
         {{INT_MIN, INT_MIN}, {35, 15}},
         {-1, -1}},
        {"from a corner of the int range to the lower half",
         {{INT_MIN, INT_MIN}, {10, 28}},
         {-1, -1}},
        // INT_MAX itself, in either coordinate, stands for no point there.
        {"without a start point, to the far end and back",
         {{NO, NO}, {INT_MAX - 1, 5}, {0, 5}},
         {20, 5}},
        {"at the int limits",
         {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MAX - 1}},
         {-1, -1}},
    };
    for (const NamedTool& tool : SweepTools()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tool.name) + ": " + c.name);
            Open(5, 0);
            const SP<const ISettingsPainter> settings = tool.make();
            ASSERT_TRUE(EndsInTime([&] {
                engine->PaintInit(settings, nullptr);
                engine->PaintStart(c.points.front().first, c.points.front().second);
                for (std::size_t i = 1; i < c.points.size(); ++i)
                    engine->Paint(c.points[i].first, c.points[i].second);
                engine->PaintStopWithoutSaving(true);
            }));
        }
    }
    // Through the selection brush's commit, what crosses the picture is painted.
    for (const Case& c : cases) {
        if (c.inside.first < 0)
            continue;
        SCOPED_TRACE(c.name);
        Open(5, 0);
        ASSERT_TRUE(
            EndsInTime([&] { Drive(PaintTest::Tool<SettingsPainterSelBrush>(), c.points); }));
        EXPECT_EQ(Mask().at<std::uint8_t>(c.inside.second, c.inside.first), INDEX);
    }
}

TEST_F(DaxenPaintBounds, OutlinesWithFarPointsEndInTimeAndFillWhatLiesInside)
{
    const struct Case {
        const char* name;
        std::vector<Point> points;
    } cases[] = {
        {"a corner far to the right", {{2, 2}, {20000000, 2}, {2, 20}, {2, 2}}},
        // MAX_POS itself is no point: one short of it is the farthest real coordinate.
        {"corners at the int limits",
         {{2, 2}, {INT_MAX - 1, 2}, {INT_MAX - 1, INT_MAX - 1}, {2, 2}}},
        {"around the picture from the ends of the int range",
         {{INT_MIN, INT_MIN},
          {INT_MAX - 1, INT_MIN},
          {INT_MAX - 1, INT_MAX - 1},
          {INT_MIN, INT_MAX - 1},
          {INT_MIN, INT_MIN}}},
    };
    const NamedTool tools[] = {
        {"lasso", [] { return PaintTest::Tool<SettingsPainterSelLasso>(); }},
        {"package lasso", [] { return PaintTest::Tool<SettingsPainterOneInputEffectLasso>(); }},
        {"package rectangle",
         [] { return PaintTest::Tool<SettingsPainterOneInputEffectRectangle>(); }},
    };
    for (const NamedTool& tool : tools) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tool.name) + ": " + c.name);
            Open(5, 0);
            ASSERT_TRUE(EndsInTime([&] { Drive(tool.make(), c.points); }));
        }
    }
    // The plain lasso's commit holds the part of each outline inside the picture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(5, 0);
        ASSERT_TRUE(
            EndsInTime([&] { Drive(PaintTest::Tool<SettingsPainterSelLasso>(), c.points); }));
        EXPECT_EQ(Mask().at<std::uint8_t>(3, 10), INDEX);
        EXPECT_EQ(Mask().at<std::uint8_t>(4, 5), INDEX);
    }
}

TEST_F(DaxenPaintBounds, TheWandTakesAnyToleranceAndPointsOffThePicture)
{
    for (const int tolerance : {INT_MIN, -5, 100, 101, 100000000, INT_MAX}) {
        SCOPED_TRACE(tolerance);
        Open(5, 0);
        const SP<SettingsPainterSelWand> wand = PaintTest::Tool<SettingsPainterSelWand>();
        wand->SetTolerance(tolerance);
        ASSERT_TRUE(EndsInTime([&] { Drive(wand, {{10, 10}, {INT_MAX, INT_MIN}, {NO, 5}}); }));
        EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), INDEX) << "the brush core is selected";
    }
}

} // namespace
} // namespace Testing
} // namespace Kelvor
