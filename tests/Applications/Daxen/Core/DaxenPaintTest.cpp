// The engine's painting entry points, as a host drives them: strokes of the selection brush
// with the brush sweep, their commits and statistics, the failure reports of the stroke
// commands, the finished-mask commands and the queries around painting.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmoothRemoveBackground.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/LogCapture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace Kelvor {
namespace Testing {
namespace {

using Daxen::IDaxenBrush;
using Daxen::SettingsPainterSelBrush;

// The value the selection brush leaves in the mask. It differs from the 255 that inverting an
// empty selection of an opaque picture gives: the non-painted queries below answer differently for
// the two.
constexpr std::uint8_t INDEX = IDaxenBrush::INDEX_DEFAULT;

// A 5 x 5 stamp holding INDEX on its middle row and middle column only: its caps and its
// cross-section tell apart which offsets land where.
SP<Proc::IDataVideo> PlusStamp()
{
    const SP<Proc::IDataVideo> stamp =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(5, 5, 1, 1));
    // The loop below writes nine pixels (5 + 5, less the shared centre), so the other sixteen get
    // their zero here. Tests that count the stamp's pixels rely on exactly nine.
    stamp->FillPlane(0, 0);
    Proc::PlaneView plane = stamp->GetPlane(0);
    for (int i = 0; i < 5; ++i) {
        plane.GetData()[2 * plane.GetPitch() + i] = INDEX;
        plane.GetData()[i * plane.GetPitch() + 2] = INDEX;
    }
    return stamp;
}

// A finished mask the engine refuses with the mask-size error, committing no step.
void ExpectMaskRefused(Daxen::IDaxen& engine, const SP<Proc::IDataVideo>& mask,
                       const Daxen::MaskInfo& info)
{
    // Only a DaxenException is caught, so an exception of another type still fails the test. The
    // undo check after it holds only for an engine whose history is empty on entry, so call this
    // before any commit.
    try {
        engine.Paint(mask, info);
        ADD_FAILURE() << "accepted";
    } catch (const Daxen::DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), Daxen::DAXEN_ERROR_MASK_SIZE);
    }
    EXPECT_FALSE(engine.IsUndoEnabled());
}

// Builds the expected mask for a picture 40 wide and 30 high; cv::Mat takes rows first. Each
// rectangle is x, y, width, height, so Rect(8, 10, 5, 1) marks columns 8 to 12 of row 10.
// Rectangles may overlap, but must lie within the picture or OpenCV throws.
cv::Mat Painted(std::initializer_list<cv::Rect> areas)
{
    cv::Mat expected = cv::Mat::zeros(30, 40, CV_8UC1);
    for (const cv::Rect& area : areas)
        expected(area).setTo(INDEX);
    return expected;
}

// The comparison yields a non-zero pixel wherever the two masks differ, so a count of zero means
// they match everywhere. Both must be single-channel and of one size.
bool Equal(const cv::Mat& a, const cv::Mat& b)
{
    return cv::countNonZero(a != b) == 0;
}

class DaxenPaint : public PaintTest {
protected:
    void SetUp() override
    {
        Open();
        // The brush belongs to the engine Open has just made. A test that opens another engine and
        // depends on the plus shape has to set this stamp again.
        engine->SetBrush(PlusStamp());
    }
};

TEST_F(DaxenPaint, TheFirstStepStampsTheWholeBrushOnItsPoint)
{
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    const auto patch = engine->PaintStart(10, 10);
    // The rectangle is left, right, top, bottom with right and bottom exclusive. A 5 x 5 stamp
    // centred on 10 reaches two pixels to each side, so 8 to 12, written as 8 and 13. The patch
    // spans the whole stamp although just nine of its pixels are marked.
    EXPECT_EQ(patch.rect, Proc::CropInfo(8, 13, 8, 13));
    ASSERT_TRUE(patch.video);
    EXPECT_EQ(patch.video->GetFrameInfo().width, 5);
    // Stopping at NO_POINT ends and commits the stroke without a further paint step, so the mask
    // checked next holds the first stamp alone.
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_TRUE(Equal(Mask(), Painted({cv::Rect(8, 10, 5, 1), cv::Rect(10, 8, 1, 5)})));
}

// Moving 20 pixels right: the forward half of the stamp lands on the new point, the backward
// half on the old one, and the stamp's vertical profile (its middle column, plus the one pixel
// the sampling band takes from the next column) is dragged along the 21 positions between.
TEST_F(DaxenPaint, AMoveDragsTheStampsCrossSectionAndPatchesOnlyWhatChanged)
{
    const auto patches = Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}, {30, 10}});
    // The dragged profile fills columns 10 to 30 over rows 8 to 12. The middle row adds the two
    // caps, which stretch row 10 from column 8 to column 32.
    const cv::Mat expected = Painted({cv::Rect(10, 8, 21, 5), cv::Rect(8, 10, 25, 1)});
    EXPECT_TRUE(Equal(Mask(), expected)) << Mask();
    // The first step painted columns 8 to 12; the move changed the rest.
    ASSERT_EQ(patches.size(), 1u);
    // The patch starts at column 11, not 13: the first stamp had marked columns 11 and 12 in row
    // 10 only, so their other four rows are new. Column 10 was already full, and the forward cap
    // ends at column 32.
    EXPECT_EQ(patches[0].rect, Proc::CropInfo(11, 33, 8, 13));
    EXPECT_EQ(MaskRect(), Proc::CropInfo(8, 33, 8, 13));
}

TEST_F(DaxenPaint, AStepThatChangesNothingReturnsAnEmptyPatch)
{
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(10, 10);
    // The stamp lands on pixels that already hold its value. A patch reports changed pixels, not
    // touched ones, so it comes back without a video and with a default rectangle.
    const auto again = engine->Paint(10, 10);
    EXPECT_FALSE(again.video);
    EXPECT_EQ(again.rect, Proc::CropInfo());
    // This step travels from (10, 10) out of the picture and may paint on its way, so its patch is
    // not checked. The next step stays at the same outside point and has nothing left to change.
    const auto outside = engine->Paint(-50, -50);
    const auto back = engine->Paint(-50, -50);
    EXPECT_FALSE(back.video);
    (void)outside;
}

TEST_F(DaxenPaint, AStrokeCommitsOneMaskStepWithItsRectangleAndToolUndoneByOneUndo)
{
    const auto tool = Tool<SettingsPainterSelBrush>();
    const int before = drawer.Events();
    Stroke(tool, {{10, 10}, {20, 10}});
    EXPECT_GT(drawer.Events(), before);
    const Daxen::MaskInfo& info = engine->GetMaskInfo(CURRENT);
    // The committed rectangle joins both steps: column 8 comes from the stamp at 10, and 23 is one
    // past the stamp at 20, which reaches column 22.
    EXPECT_EQ(MaskRect(), Proc::CropInfo(8, 23, 8, 13));
    EXPECT_EQ(info.infoEx.painterSettings, tool);
    EXPECT_EQ(info.infoEx.blender, Daxen::Blender::IBlender::Initializer::Palette());
    ASSERT_TRUE(engine->IsUndoEnabled());
    // The stroke took two paint steps, yet a single undo empties both the mask and the history,
    // which shows that steps are not committed one by one.
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
    EXPECT_FALSE(engine->IsUndoEnabled());
}

TEST_F(DaxenPaint, NoPointAtStartOrStopPaintsNothingThere)
{
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    const auto patch = engine->PaintStart(NO_POINT, NO_POINT);
    EXPECT_FALSE(patch.video);
    EXPECT_EQ(patch.rect, Proc::CropInfo());
    // Stopping succeeds because a stroke is open, even though it painted nothing; the unchanged
    // mask adds no undo step. The second stop below returns false because no stroke is open any
    // more.
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_FALSE(engine->IsUndoEnabled());
    // Without a stroke nothing paints and nothing stops.
    EXPECT_FALSE(engine->Paint(10, 10).video);
    EXPECT_FALSE(engine->PaintStop(10, 10, false));
}

// Runs command and fails the test when it has not returned within the deadline. A command that
// never returns cannot be joined, so the process ends there instead of hanging the suite.
template <class Command>
void WithinDeadline(const char* what, Command&& command)
{
    std::promise<void> returned;
    std::future<void> done = returned.get_future();
    std::thread worker([&] {
        // An exception that escapes the command would leave the thread function and end the
        // process through std::terminate, so the command has to handle its own.
        command();
        returned.set_value();
    });
    // The wait ends as soon as the command has returned, so the 20 seconds are spent only by a
    // command that hangs.
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return within 20 s\n", what);
        // Returning is not possible here: the worker still uses the promise and the command by
        // reference, and destroying a joinable std::thread terminates the process. _Exit leaves at
        // once without running destructors that could wait for the stuck thread.
        std::_Exit(1);
    }
    // The future can be ready while the worker is still leaving set_value, so the join keeps the
    // promise alive until the thread is done with it.
    worker.join();
}

// Either coordinate at MAX_POS is no point: no paint step at the start, in the stroke or at
// its end, and never a walk of the brush toward the far coordinate.
TEST_F(DaxenPaint, EitherCoordinateAtMaxPosIsNoPoint)
{
    const Point noPoints[] = {{NO_POINT, NO_POINT}, {NO_POINT, 10}, {10, NO_POINT}};
    for (const Point& none : noPoints) {
        engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
        const auto start = engine->PaintStart(none.first, none.second);
        EXPECT_FALSE(start.video) << none.first << ", " << none.second;
        EXPECT_EQ(start.rect, Proc::CropInfo());
        // The start gave no point, so this is the stroke's first real one. It has to stamp the
        // whole brush there, with no sweep from an earlier position, and the final comparison
        // expects just that plus.
        engine->Paint(10, 10);
        const cv::Mat one = Mask();
        WithinDeadline("Paint at no point", [&] {
            const auto patch = engine->Paint(none.first, none.second);
            EXPECT_FALSE(patch.video) << none.first << ", " << none.second;
            EXPECT_EQ(patch.rect, Proc::CropInfo());
        });
        WithinDeadline("PaintStop at no point",
                       [&] { EXPECT_TRUE(engine->PaintStop(none.first, none.second, false)); });
        EXPECT_TRUE(Equal(Mask(), Painted({cv::Rect(8, 10, 5, 1), cv::Rect(10, 8, 1, 5)})))
            << none.first << ", " << none.second << ":\n"
            << Mask();
        // Takes back this round's stroke, so the next pair of coordinates starts from an empty
        // mask again. Without it the later rounds would compare against marks already present.
        engine->Undo();
    }
}

TEST_F(DaxenPaint, InvertingAnEmptySelectionSelectsAllAndInvertingAgainClearsIt)
{
    // Both rounds run on one engine, and the second starts from the mask the first committed: 0
    // turns into 255, then 255 turns back into 0. PaintInit gets no starting mask, so the current
    // one is taken.
    for (const std::uint8_t expected : {std::uint8_t(255), std::uint8_t(0)}) {
        engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
        engine->PaintStart(NO_POINT, NO_POINT);
        engine->PaintInvert();
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        const cv::Mat mask = Mask();
        EXPECT_EQ(cv::countNonZero(mask == expected), WIDTH * HEIGHT) << int(expected);
    }
}

TEST_F(DaxenPaint, ClearEmptiesTheWorkingMaskAndCommitsTheCleared)
{
    Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}});
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->PaintClear();
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
    engine->Undo();
    // The earlier stroke left the plus of 5 + 5 - 1 = 9 pixels. Getting them back shows that the
    // clearing was a step of its own and did not overwrite the step before it.
    EXPECT_EQ(cv::countNonZero(Mask()), 9);
}

TEST_F(DaxenPaint, AStrokeWithoutSavingLeavesTheHistoryAndShowsItsPicture)
{
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(10, 10);
    const int before = drawer.Events();
    engine->PaintStopWithoutSaving(false);
    // Stopping with false raises exactly one drawer event, while the later start and stop with
    // true raise none together. Neither way adds an undo step.
    EXPECT_EQ(drawer.Events(), before + 1);
    EXPECT_FALSE(engine->IsUndoEnabled());
    // No new PaintInit is needed: the tool set for the first stroke also serves this one.
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->PaintStopWithoutSaving(true);
    EXPECT_EQ(drawer.Events(), before + 1);
}

TEST_F(DaxenPaint, AStartingMaskServesOneStroke)
{
    const SP<Proc::IDataVideo> start = engine->CreateEmptyMask();
    start->FillPlane(0, 200);
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), start);
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->PaintStop(NO_POINT, NO_POINT, true);
    EXPECT_EQ(cv::countNonZero(Mask() == 200), WIDTH * HEIGHT);
    // Nothing was painted, yet the rectangle covers the whole picture, because the starting mask
    // differs from the current empty mask everywhere.
    EXPECT_EQ(MaskRect(), Proc::CropInfo(0, WIDTH, 0, HEIGHT));
    // Started without another PaintInit, so the stroke works on the committed mask. Clearing it
    // gives a second step, and the two undos below walk back through 200 everywhere to the empty
    // mask.
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->PaintClear();
    engine->PaintStop(NO_POINT, NO_POINT, false);
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
    // The host's mask itself was copied, never painted into; undo brings the whole starting
    // mask back.
    EXPECT_EQ(start->GetPlane(0).GetData()[0], 200);
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask() == 200), WIDTH * HEIGHT);
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
}

TEST_F(DaxenPaint, ASecondStartSavesTheStrokeLeftOpen)
{
    const auto tool = Tool<SettingsPainterSelBrush>();
    engine->PaintInit(tool, nullptr);
    engine->PaintStart(10, 10);
    // Starting again commits the stroke at (10, 10) as its own step instead of dropping it or
    // merging the two. The undo below therefore removes the mark at x 30, y 20 and keeps the first
    // one.
    engine->PaintStart(30, 20);
    engine->PaintStop(NO_POINT, NO_POINT, false);
    const cv::Mat mask = Mask();
    // OpenCV's at() takes the row first, then the column, so the point x 30, y 20 is read as
    // at(20, 30) on the next line.
    EXPECT_EQ(mask.at<std::uint8_t>(10, 10), INDEX);
    EXPECT_EQ(mask.at<std::uint8_t>(20, 30), INDEX);
    engine->Undo();
    EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), INDEX);
    EXPECT_EQ(Mask().at<std::uint8_t>(20, 30), 0);
}

// The host commits a finished mask while a stroke is open: the stroke's commit puts its own
// change onto that mask, and each undo takes back exactly one of the two.
TEST_F(DaxenPaint, AStrokeCommitsOnlyItsOwnChangeOverAMaskCommittedMeanwhile)
{
    const struct Case {
        const char* name;
        SP<const Daxen::ISettingsPainter> tool;
        // The marks of the row the stroke starts over, a pixel the stroke changes, and its value
        // after.
        std::uint8_t row;
        // The pixel must change through the stroke. For the brush, (10, 3) is the top of the stamp
        // centred on (10, 5), outside the marked row, and goes from 0 to INDEX. For both erasers,
        // (11, 5) lies on the marked row and goes from the row's mark to 0.
        int x, y;
        std::uint8_t stroked;
    } cases[] = {
        {"selection brush", Tool<SettingsPainterSelBrush>(), INDEX, 10, 3, INDEX},
        {"eraser", Tool<Daxen::SettingsPainterSelEraser>(), INDEX, 11, 5, 0},
        {"background-removal eraser", Tool<Daxen::SettingsPainterSelEraserRemoveBackground>(),
         IDaxenBrush::INDEX_SELECT_BACKGROUND, 11, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        engine->SetBrush(PlusStamp());
        // What the stroke starts from: the row 5 marked.
        const SP<Proc::IDataVideo> row = engine->CreateEmptyMask();
        Proc::PlaneView rowPlane = row->GetPlane(0);
        for (int x = 0; x < WIDTH; ++x)
            rowPlane.GetOffsetPtr(x, 5)[0] = c.row;
        Daxen::MaskInfo whole;
        whole.right = WIDTH;
        whole.bottom = HEIGHT;
        engine->Paint(row, whole);
        const cv::Mat before = Mask();

        engine->PaintInit(c.tool, nullptr);
        engine->PaintStart(10, 5);
        // Meanwhile: the row and a block far from the stroke.
        const SP<Proc::IDataVideo> block = row->Copy(Proc::IDataVideo::COPY_DEEP);
        Proc::PlaneView blockPlane = block->GetPlane(0);
        // The block covers columns 30 to 35 and rows 20 to 25. The stroke stays within columns 8
        // to 14 and rows 3 to 7, so the two changes cannot overlap.
        for (int y = 20; y < 26; ++y)
            for (int x = 30; x < 36; ++x)
                blockPlane.GetOffsetPtr(x, y)[0] = IDaxenBrush::INDEX_SELECT_BACKGROUND;
        engine->Paint(block, whole);
        const cv::Mat meanwhile = Mask();
        // The stroke goes on after the other commit, so its change has parts from before and after
        // that commit; the stop has to bring both onto the newer mask.
        engine->Paint(12, 5);
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

        const cv::Mat after = Mask();
        EXPECT_EQ(after.at<std::uint8_t>(22, 32), IDaxenBrush::INDEX_SELECT_BACKGROUND)
            << "the commit made meanwhile stays";
        EXPECT_EQ(after.at<std::uint8_t>(c.y, c.x), c.stroked);
        // Makes sure the check before it means something: the pixel did not have the stroke's
        // result before the stroke was committed.
        EXPECT_NE(meanwhile.at<std::uint8_t>(c.y, c.x), c.stroked);
        EXPECT_EQ(after.at<std::uint8_t>(5, 30), c.row) << "unstroked parts of the row stay";
        engine->Undo();
        EXPECT_TRUE(Equal(Mask(), meanwhile)) << "one undo takes back the stroke alone";
        engine->Undo();
        EXPECT_TRUE(Equal(Mask(), before));
    }
}

TEST_F(DaxenPaint, ASetBrushDuringAStrokeChangesTheFollowingSteps)
{
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(10, 10);
    Daxen::SettingsBrush wide;
    wide.size = 1;
    wide.index = IDaxenBrush::INDEX_SELECT_BACKGROUND;
    // Replaces the plus stamp while the stroke is open. The next step marks with the new index,
    // while the top of the first stamp, x 10 and y 8, keeps the old one, so earlier steps are not
    // repainted.
    engine->SetBrush(wide);
    engine->Paint(30, 20);
    engine->PaintStop(NO_POINT, NO_POINT, false);
    EXPECT_EQ(Mask().at<std::uint8_t>(20, 30), IDaxenBrush::INDEX_SELECT_BACKGROUND);
    EXPECT_EQ(Mask().at<std::uint8_t>(8, 10), INDEX);
}

// --- Strokes over transparent pixels ---

// Tests that open the engine themselves, on a picture of their own.
class DaxenPaintOwnEngine : public PaintTest {};

TEST_F(DaxenPaintOwnEngine, AStrokeOnlyOverTransparentPixelsCommitsNothing)
{
    // The picture has to be chosen before Open, because the engine is opened on it. With alpha 0
    // everywhere, each pixel the stroke paints is dropped, and a stroke left without a change
    // commits no step.
    UseAlphaPicture(cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1));
    Open();
    Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}, {20, 12}});
    EXPECT_FALSE(engine->IsUndoEnabled());
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
}

TEST_F(DaxenPaintOwnEngine, PaintedPixelsOverTransparentOnesAreDropped)
{
    cv::Mat alpha(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(255));
    // The end of colRange is exclusive, so columns 0 to 14 are transparent. The stroke covers
    // columns 8 to 22, and of these only 15 to 22 may stay marked.
    alpha.colRange(0, 15).setTo(0);
    UseAlphaPicture(alpha);
    Open();
    engine->SetBrush(PlusStamp());
    Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}, {20, 10}});
    const cv::Mat mask = Mask();
    EXPECT_EQ(cv::countNonZero(mask.colRange(0, 15)), 0);
    EXPECT_EQ(mask.at<std::uint8_t>(10, 20), INDEX);
    // Inverting keeps transparent pixels unselected.
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->PaintInvert();
    engine->PaintStop(NO_POINT, NO_POINT, false);
    EXPECT_EQ(cv::countNonZero(Mask().colRange(0, 15)), 0);
    EXPECT_EQ(Mask().at<std::uint8_t>(10, 20), 0);
    // On this picture with transparent pixels, inverting marks a visible unselected pixel with
    // INDEX, whereas on an opaque picture it gives 255.
    EXPECT_EQ(Mask().at<std::uint8_t>(0, 39), INDEX);
}

TEST_F(DaxenPaintOwnEngine, AnEngineReleasedDuringAStrokeIsTornDown)
{
    const std::size_t before = ThreadCount();
    Open(3);
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(10, 10);
    engine->Paint(12, 10);
    // Shows that the engine did start threads; otherwise the equal counts after the release would
    // prove nothing.
    ASSERT_GT(ThreadCount(), before);
    // The painter borrows the engine: the host's last release ends it, its workers included.
    engine.reset();
    EXPECT_EQ(ThreadCount(), before);
}

// --- Failures of the stroke commands ---

struct StartFailure {
    const char* name;
    // A factory rather than a tool: the parameters are made when the tests are registered, while
    // the tool is made inside the running test. A null result means that PaintInit is not called
    // at all.
    std::function<SP<const Daxen::ISettingsPainter>()> tool;
    bool withBrush;
    const char* description;
};

class DaxenPaintStartFailure : public PaintTest,
                               public ::testing::WithParamInterface<StartFailure> {};

TEST_P(DaxenPaintStartFailure, IsLoggedReportedAndThrown)
{
    const LogCapture log("DaxenPaint.cpp", google::GLOG_ERROR);
    // The engine's workers log while they run: the engine goes before the capture.
    const struct ReleaseFirst {
        SP<Daxen::IDaxen>& engine;
        // Locals are destroyed in reverse order, so this runs before the log capture declared
        // above it ends, also when an ASSERT leaves the test early. The engine is a fixture member
        // and would otherwise outlive the capture.
        ~ReleaseFirst() { engine.reset(); }
    } releaseFirst{engine};
    // Create gives an engine without a brush, which the next line confirms, so the case without a
    // brush can be reached.
    engine = Create();
    EXPECT_FALSE(engine->GetBrush());
    if (GetParam().withBrush)
        engine->SetBrush(PlusStamp());
    if (const auto tool = GetParam().tool())
        engine->PaintInit(tool, nullptr);
    const int frames = int(drawer.Frames().size());
    EXPECT_ANY_THROW(engine->PaintStart(10, 10));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_THAT(log.Lines().front(), ::testing::HasSubstr("PaintStart error"));
    // The failed start sends exactly one more frame to the drawer, so the host's view is refreshed
    // even though the caller gets an exception.
    ASSERT_EQ(int(drawer.Frames().size()), frames + 1);
    EXPECT_EQ(drawer.Frames().back().reason, Daxen::IDrawerEventHandler::REASON_CHANGE);
    EXPECT_EQ(drawer.Frames().back().file, "Applications/Daxen/Core/DaxenPaint");
    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_THAT(thrown[0].description, ::testing::HasSubstr(GetParam().description));
    EXPECT_EQ(thrown[0].params.count("WIDTH"), 1u);
    // Nothing was started: painting goes nowhere.
    EXPECT_FALSE(engine->Paint(12, 10).video);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DaxenPaintStartFailure,
    ::testing::Values(StartFailure{"NoTool", [] { return SP<const Daxen::ISettingsPainter>(); },
                                   true, "without a tool"},
                      StartFailure{"NoBrush",
                                   [] { return PaintTest::Tool<SettingsPainterSelBrush>(); }, false,
                                   "without a brush"},
                      StartFailure{"TheBaseTool",
                                   [] {
                                       // Tool and brush are both present here, so the failure
                                       // comes from the kind of tool: the base settings class does
                                       // not stand for a tool that can paint.
                                       return SP<const Daxen::ISettingsPainter>(
                                           MakeSP<Daxen::SettingsPainter>());
                                   },
                                   true, "of no painting tool"}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return info.param.name; });

TEST_F(DaxenPaint, ABrushWithoutAStampPaintsNothing)
{
    // A brush of size 0 has no stamp: the stroke is accepted and paints nothing.
    engine->SetBrush(Daxen::SettingsBrush());
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    // Unlike the case without a brush above, an object is set here, so the start does not throw.
    // Having no brush is an error; having one with no stamp is not.
    EXPECT_FALSE(engine->PaintStart(10, 10).video);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_FALSE(engine->IsUndoEnabled());
}

TEST_F(DaxenPaint, AFailureIsReportedUnderTheToolsStatisticsName)
{
    const SP<Daxen::SettingsPainterFace> tool = Tool<Daxen::SettingsPainterFace>();
    tool->SetStatisticSettings(Daxen::StatisticSettings("EraseStroke", {}));
    engine->PaintInit(tool, nullptr);
    EXPECT_THROW(engine->PaintStart(10, 10), Daxen::DaxenException);
    // The reported action is the statistics name given to the tool, and the list has one entry, so
    // the failure is reported once.
    EXPECT_EQ(core.Actions(), std::vector<std::string>{"EraseStroke"});
}

// --- The stroke's own tool and a failed start ---

TEST_F(DaxenPaint, AToolChangedDuringAStrokeLeavesTheStrokeItsOwn)
{
    const SP<SettingsPainterSelBrush> tool = Tool<SettingsPainterSelBrush>();
    Daxen::StatisticSettings statistic("BrushStroke", {});
    statistic.group = "Selection";
    tool->SetStatisticSettings(statistic);
    const struct Case {
        const char* name;
        SP<const Daxen::ISettingsPainter> next;
    } cases[] = {
        {"no tool", nullptr},
        {"another tool", Tool<Daxen::SettingsPainterSelEraser>()},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh engine, because an engine sends a tool's statistics once and the
        // second case would otherwise see no event. The statistics collector outlives the engines,
        // so the test counts from the number already sent.
        Open();
        const std::size_t sent = statistics.Events().size();
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(10, 10);
        // Changing the tool in mid-stroke must not touch the open stroke: the stop still commits
        // its mask and names the tool it was started with, even when the new tool is null.
        engine->PaintInit(c.next, nullptr);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false)) << c.name;
        EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), INDEX) << c.name;
        const auto events = statistics.Events();
        ASSERT_EQ(events.size(), sent + 1) << c.name;
        EXPECT_EQ(events.back().params.at(Daxen::IStatisticsEventHandler::KEY_TOOL_NAME),
                  SettingsPainterSelBrush::CLASS_ID)
            << c.name;
    }
}

TEST_F(DaxenPaint, AFailedStartLeavesNoStrokeBehind)
{
    // The smooth background-removal tool refuses at its start a selection of another tool.
    const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
    mask->FillPlane(0, INDEX);
    Daxen::MaskInfo info;
    info.right = WIDTH;
    info.bottom = HEIGHT;
    info.infoEx = Daxen::MaskInfo::MaskInfoEx(Tool<SettingsPainterSelBrush>(),
                                              Daxen::Blender::IBlender::Initializer::Palette());
    engine->Paint(mask, info);
    const unsigned steps = engine->GetCurrentMaskIndex();
    engine->PaintInit(Tool<Daxen::SettingsPainterSelSmoothRemoveBackgroundSelect>(), nullptr);
    // Without a point there is no paint step to fail, so the exception comes from starting the
    // tool. The checks below then show that no open stroke and no additional history step remain.
    EXPECT_ANY_THROW(engine->PaintStart(NO_POINT, NO_POINT));

    EXPECT_FALSE(engine->IsPaintStopSlow());
    EXPECT_FALSE(engine->PaintStop(NO_POINT, NO_POINT, true)) << "no stroke to end";
    EXPECT_EQ(engine->GetCurrentMaskIndex(), steps) << "the half-started stroke was saved";
}

TEST_F(DaxenPaint, AMaskWithoutABlenderIsRefusedByPaintAndAddAndThePictureKeepsShowing)
{
    const SP<SettingsPainterSelBrush> tool = Tool<SettingsPainterSelBrush>();
    tool->SetCurrentTool(engine->GetCurrentToolID());
    const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
    mask->FillPlane(0, INDEX);
    Daxen::MaskInfo info;
    info.right = WIDTH;
    info.bottom = HEIGHT;
    info.infoEx = Daxen::MaskInfo::MaskInfoEx(
        tool, Daxen::Blender::IBlender::Initializer(
                  Daxen::Blender::IBlender::Initializer::MaskType(2), Proc::Color::Black(), false));
    ExpectMaskRefused(*engine, mask, info);

    // Nor does a host's own step take one, so no stored session holds a mask no reader takes;
    // the picture keeps showing.
    EXPECT_THROW(engine->Add(Daxen::SettingsCore(), engine->GetVideoPure(), mask, info),
                 Daxen::DaxenException);
    EXPECT_FALSE(engine->IsUndoEnabled());
    for (int render = 0; render < 2; ++render)
        EXPECT_TRUE(engine->GetVideo()) << "render " << render;
    // The streamed text is evaluated only when the expectation fails, and then the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(core.ThrowEvents().empty()) << core.ThrowEvents().front().description;
}

// --- Statistics of finished strokes ---

TEST_F(DaxenPaint, AToolsStatisticsAreSentOncePerEngine)
{
    const SP<SettingsPainterSelBrush> tool = Tool<SettingsPainterSelBrush>();
    Daxen::StatisticSettings statistic("BrushStroke", {{"size", "5"}});
    statistic.group = "Selection";
    tool->SetStatisticSettings(statistic);
    Stroke(tool, {{10, 10}});
    Stroke(tool, {{20, 10}});
    const auto events = statistics.Events();
    // Two strokes with the same tool give one event. The assertion also guards the element
    // accesses below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "BrushStroke");
    EXPECT_EQ(events[0].params.at(Daxen::IStatisticsEventHandler::KEY_TOOL_NAME),
              SettingsPainterSelBrush::CLASS_ID);
    EXPECT_EQ(events[0].params.count(Daxen::IStatisticsEventHandler::KEY_TAB_NAME), 1u);
    EXPECT_FALSE(events[0].once);

    // A tool without a statistics name sends nothing.
    Stroke(Tool<Daxen::SettingsPainterSelBrush>(), {{30, 10}});
    EXPECT_EQ(statistics.Events().size(), 1u);
}

// The capture goes before the engine, whose threads read the logging flags it sets.
class DaxenPaintWarnings : public DaxenPaint {
protected:
    // A member is built with the fixture object, before SetUp opens the engine, so the capture is
    // in place when the engine's threads start.
    const LogCapture log{"DaxenPaint.cpp", google::GLOG_WARNING};
};

TEST_F(DaxenPaintWarnings, AStrokeWhoseStatisticsCannotBeBuiltStaysCommittedWithoutAnEvent)
{
    const SP<SettingsPainterSelBrush> tool = Tool<SettingsPainterSelBrush>();
    // The text rule reads the font effects as a number.
    tool->SetStatisticSettings(Daxen::StatisticSettings("TEXT", {{"FontEffects", "abc"}}));

    Stroke(tool, {{10, 10}});

    EXPECT_TRUE(core.ThrowEvents().empty()) << "the stroke did not fail";
    EXPECT_GT(cv::countNonZero(Mask()), 0) << "its mask stays";
    EXPECT_TRUE(statistics.Events().empty());
    const auto lines = log.Lines();
    // Exactly one warning is expected, and the check stops the test before lines[0] could be read
    // from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cannot build the statistics of a stroke"), std::string::npos)
        << lines[0];
}

// --- Finished masks and mask commands ---

TEST_F(DaxenPaint, AFinishedMaskIsCommittedAsOneStep)
{
    const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
    mask->FillPlane(0, INDEX);
    Daxen::MaskInfo info;
    info.right = WIDTH;
    info.bottom = HEIGHT;
    engine->Paint(mask, info);
    EXPECT_EQ(cv::countNonZero(Mask()), WIDTH * HEIGHT);
    EXPECT_TRUE(engine->HasPaintedArea({}));
    // The list names the mask values that count as painted. The mask is INDEX throughout, so
    // asking for INDEX finds no gap, while asking for the background index on the next line finds
    // the picture unpainted.
    EXPECT_FALSE(engine->HasNonPaintedArea({INDEX}));
    EXPECT_TRUE(engine->HasNonPaintedArea({IDaxenBrush::INDEX_SELECT_BACKGROUND}));
    engine->PaintReset(CURRENT);
    EXPECT_FALSE(engine->HasPaintedArea({}));
}

struct BadMask {
    const char* name;
    PixFmt format;
    int width;
    int height;
    Proc::CropInfo rect;
};

class DaxenPaintBadMask : public PaintTest, public ::testing::WithParamInterface<BadMask> {};

TEST_P(DaxenPaintBadMask, IsRefusedWithTheMaskSizeErrorCommittingNothing)
{
    Open();
    const BadMask& bad = GetParam();
    // The mask's pixels are left unset, as the refusal has to follow from its format, its size and
    // the rectangle alone.
    const SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(bad.format, Conf::FrameInfo(bad.width, bad.height, 1, 1));
    Daxen::MaskInfo info;
    info.left = bad.rect.left;
    info.right = bad.rect.right;
    info.top = bad.rect.top;
    info.bottom = bad.rect.bottom;
    ExpectMaskRefused(*engine, mask, info);
}

// The picture is 40 x 30, and each case breaks one condition. The right edge is exclusive, so 40
// is the largest valid value and 41 is one too far; the last case has its left edge, 10, beyond
// its right edge, 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaxenPaintBadMask,
    ::testing::Values(BadMask{"Smaller", PIX_FMT_GRAY8, 20, 30, {0, 20, 0, 30}},
                      BadMask{"NotOneByte", PIX_FMT_BGRA, 40, 30, {0, 40, 0, 30}},
                      BadMask{"RectanglePastTheRight", PIX_FMT_GRAY8, 40, 30, {0, 41, 0, 30}},
                      BadMask{"RectanglePastTheBottom", PIX_FMT_GRAY8, 40, 30, {0, 40, 0, 31}},
                      BadMask{"RectangleUpsideDown", PIX_FMT_GRAY8, 40, 30, {10, 5, 0, 30}}),
    [](const ::testing::TestParamInfo<BadMask>& info) { return info.param.name; });

TEST_F(DaxenPaint, ShrinkingTheSelectionIsUndoneWhole)
{
    const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
    mask->FillPlane(0, 0);
    // This cv::Mat is a view of the mask's own memory, not a copy, so setting the square writes
    // into the mask. The pitch is passed as the row step because rows may be wider than WIDTH.
    cv::Mat area(HEIGHT, WIDTH, CV_8UC1, mask->GetPlane(0).GetData(),
                 std::size_t(mask->GetPlane(0).GetPitch()));
    area(cv::Rect(10, 10, 10, 10)).setTo(INDEX);
    Daxen::MaskInfo info;
    info.left = 10;
    info.right = 20;
    info.top = 10;
    info.bottom = 20;
    engine->Paint(mask, info);
    const cv::Mat before = Mask();

    engine->ResizePaintedArea(-2);
    const cv::Mat shrunk = Mask();
    EXPECT_LT(cv::countNonZero(shrunk), cv::countNonZero(before));
    // The square spans 10 to 19 in both directions, so its corner is among the first pixels lost
    // when it shrinks.
    EXPECT_EQ(shrunk.at<std::uint8_t>(10, 10), 0);
    engine->Undo();
    EXPECT_TRUE(Equal(Mask(), before));

    // Growing starts from the restored square, so both directions are measured against the same
    // mask. The pixel (9, 9) touches the old corner diagonally from outside and has to become
    // selected.
    engine->ResizePaintedArea(2);
    EXPECT_GT(cv::countNonZero(Mask()), cv::countNonZero(before));
    EXPECT_EQ(Mask().at<std::uint8_t>(9, 9), INDEX);
}

TEST_F(DaxenPaint, ResizingWithoutASelectionIsReportedAndChangesNothing)
{
    // The call returns normally although there is nothing to resize; the problem reaches the host
    // as a reported action, with no step added to the history.
    engine->ResizePaintedArea(3);
    EXPECT_EQ(core.Actions(), std::vector<std::string>{"RESIZE_MASK"});
    EXPECT_FALSE(engine->IsUndoEnabled());
}

// --- Queries ---

TEST_F(DaxenPaint, TransparentAreaInfoPacksPresenceAndTheAlphaRange)
{
    // With no frame the presence bit is 0 and the range is empty: the minimum, in bits 8 to 15,
    // stays at 255, and the maximum, in bits 16 to 23, stays at 0, which together give 0xFF00.
    EXPECT_EQ(engine->GetTransparentAreaInfo(nullptr), 0xFF00u);
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(2, 1, 1, 1));
    std::uint8_t* pixels = frame->GetPlane(0).GetData();
    // Alpha is the fourth byte of a BGRA pixel, so the two pixels keep theirs at offsets 3 and 7.
    // With 7 as minimum and 200 as maximum the packed result is 0xC80701.
    pixels[3] = 7;
    pixels[7] = 200;
    EXPECT_EQ(engine->GetTransparentAreaInfo(frame), 1u | (7u << 8) | (200u << 16));
}

struct PipetteCase {
    PixFmt format;
    std::vector<std::uint8_t> bytes;
    Proc::Color expected;
};

TEST_F(DaxenPaint, PipetteReadsEachPixelFormatInItsByteOrder)
{
    // Each row spells the same colour in the byte order of its format. In the formats with an X
    // the fourth component is 40 as well, but it is no alpha, so the expected colour is opaque
    // with 255.
    const PipetteCase cases[] = {
        {PIX_FMT_RGB24, {10, 20, 30}, Proc::Color(10, 20, 30, 255)},
        {PIX_FMT_BGR24, {30, 20, 10}, Proc::Color(10, 20, 30, 255)},
        {PIX_FMT_RGBA, {10, 20, 30, 40}, Proc::Color(10, 20, 30, 40)},
        {PIX_FMT_BGRA, {30, 20, 10, 40}, Proc::Color(10, 20, 30, 40)},
        {PIX_FMT_ARGB, {40, 10, 20, 30}, Proc::Color(10, 20, 30, 40)},
        {PIX_FMT_ABGR, {40, 30, 20, 10}, Proc::Color(10, 20, 30, 40)},
        {PIX_FMT_RGBX, {10, 20, 30, 40}, Proc::Color(10, 20, 30, 255)},
        {PIX_FMT_BGRX, {30, 20, 10, 40}, Proc::Color(10, 20, 30, 255)},
        {PIX_FMT_XRGB, {40, 10, 20, 30}, Proc::Color(10, 20, 30, 255)},
        {PIX_FMT_XBGR, {40, 30, 20, 10}, Proc::Color(10, 20, 30, 255)},
    };
    for (const PipetteCase& c : cases) {
        const SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(c.format, Conf::FrameInfo(3, 2, 1, 1));
        Proc::PlaneView plane = frame->GetPlane(0);
        // Points at pixel (2, 1): one pitch down, then two pixels to the right. The number of
        // bytes in the case is the pixel size, so a 3-byte format moves 6 bytes and a 4-byte
        // format 8.
        std::uint8_t* pixel = plane.GetData() + plane.GetPitch() + 2 * std::int64_t(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), pixel);
        engine->Add(Daxen::SettingsCore(), frame, nullptr, Daxen::MaskInfo());
        EXPECT_EQ(engine->Pipette(2, 1), c.expected) << int(c.format);
        // In a picture 3 wide and 2 high, x = 3 and y = 2 are each one past the last pixel, so
        // these two reads test both edges.
        EXPECT_EQ(engine->Pipette(3, 1), Proc::Color::Black(1)) << int(c.format);
        EXPECT_EQ(engine->Pipette(2, 2), Proc::Color::Black(1)) << int(c.format);
    }
}

// A picture outside the colour picker's table is refused with a DaxenException that names its
// format; a point off the picture is still black.
TEST_F(DaxenPaint, PipetteOnAFormatOutsideItsTableNamesTheFormat)
{
    for (const PixFmt format : {PIX_FMT_GRAY8, PIX_FMT_YUV420P}) {
        engine->Add(Daxen::SettingsCore(),
                    Proc::DataVideoFF::Create(format, Conf::FrameInfo(4, 4, 1, 1)), nullptr,
                    Daxen::MaskInfo());
        // The position is judged before the format: x = 4 is just outside the 4 x 4 picture and
        // gives black, although no pixel of this format can be read.
        EXPECT_EQ(engine->Pipette(4, 0), Proc::Color::Black(1));
        try {
            engine->Pipette(1, 1);
            ADD_FAILURE() << "a picture of format " << int(format) << " gave a colour";
        } catch (const Daxen::DaxenException& error) {
            EXPECT_THAT(DescriptionOf(error),
                        ::testing::HasSubstr(Proc::PixFmtDescription::Find(format)->name));
        }
    }
}

TEST_F(DaxenPaint, NonPaintedAreaOfAnOpaquePictureCountsTheSelection)
{
    EXPECT_TRUE(engine->HasNonPaintedArea({}));
    engine->PaintInit(Tool<SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->PaintInvert();
    engine->PaintStop(NO_POINT, NO_POINT, false);
    // Inverting the empty selection filled the mask with 255. An empty list accepts that value as
    // painted and so does a list with 255, but a list with INDEX alone finds it nowhere.
    EXPECT_FALSE(engine->HasNonPaintedArea({}));
    EXPECT_FALSE(engine->HasNonPaintedArea({255}));
    EXPECT_TRUE(engine->HasNonPaintedArea({INDEX}));
}

TEST_F(DaxenPaintOwnEngine, NonPaintedAreaLooksOnlyAtVisiblePixels)
{
    cv::Mat alpha = cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1);
    // Only columns 10 to 12 of row 10 are visible. The stroke from 10 to 12 covers all three, so
    // no gap is left, although most of the picture remains unselected.
    alpha(cv::Rect(10, 10, 3, 1)).setTo(255);
    UseAlphaPicture(alpha);
    Open(1);
    EXPECT_TRUE(engine->HasNonPaintedArea({}));
    Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}, {12, 10}});
    EXPECT_FALSE(engine->HasNonPaintedArea({}));
    EXPECT_FALSE(engine->HasNonPaintedArea({INDEX}));
    EXPECT_TRUE(engine->HasNonPaintedArea({IDaxenBrush::INDEX_SELECT_BACKGROUND}));
}

// A lasso item over the square [x0, x1] x [y0, y1].
Daxen::ShapeInfo LassoItem(int x0, int y0, int x1, int y1)
{
    using Daxen::LassoInfoDetails::Point;
    Daxen::LassoInfo item(Daxen::IToolsId::NONE);
    // One closed outline whose four corners follow each other around the square; listed in another
    // order, its sides would cross.
    item.GetRenderingType().Lassos() = {
        {{Point(x0, y0, false), Point(x1, y0, false), Point(x1, y1, false), Point(x0, y1, false)},
         false}};
    return Daxen::ShapeInfo(item);
}

TEST_F(DaxenPaintOwnEngine, ALassoSelectsWhatItCoversAndOnlyVisiblePixelsWhenAsked)
{
    cv::Mat alpha(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(255));
    alpha(cv::Rect(0, 0, 10, 10)).setTo(0);
    UseAlphaPicture(alpha);
    Open();
    EXPECT_FALSE(engine->HasLassoSelectedArea(false));
    engine->SetShape(LassoItem(2, 2, 6, 6), nullptr);
    EXPECT_TRUE(engine->HasLassoSelectedArea(false));
    // The lasso from 2 to 6 lies wholly inside the transparent corner of columns and rows 0 to 9,
    // so it selects an area but no visible pixel.
    EXPECT_FALSE(engine->HasLassoSelectedArea(true));
    // The first lasso is removed so that the next answer depends on the second alone. That one
    // runs from 5 to 15, and its part from 10 onwards lies over visible pixels.
    engine->RemoveShapeAll(Daxen::ShapeType::LASSO);
    engine->SetShape(LassoItem(5, 5, 15, 15), nullptr);
    EXPECT_TRUE(engine->HasLassoSelectedArea(true));
}

} // namespace
} // namespace Testing
} // namespace Kelvor
