// The background-removal strokes through the engine: when a stroke is committed as it is and
// when it asks for a segmentation, what the request holds, how it runs for small and large
// pictures, and what becomes of a stroke whose request the engine drops.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Gate.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace Kelvor;
using namespace Kelvor::Testing;
using Daxen::IDaxenBrush;
using Segmentation = Proc::SettingsEffectSegmentation;
using ObjectBrush = Daxen::SettingsPainterSelBrushForegroundRemoveBackground;
using BackgroundBrush = Daxen::SettingsPainterSelBrushBackgroundRemoveBackground;
using Eraser = Daxen::SettingsPainterSelEraserRemoveBackground;

// The brush index doubles as the value a stroke leaves in the mask, so the tests compare mask
// pixels with these constants directly. They are narrowed to a byte to match the 8-bit mask.
constexpr std::uint8_t FOUND = IDaxenBrush::INDEX_SELECT_FOUND;
constexpr std::uint8_t OBJECT = IDaxenBrush::INDEX_SELECT_FOREGROUND;
constexpr std::uint8_t BACKGROUND = IDaxenBrush::INDEX_SELECT_BACKGROUND;

// The segmentation, recorded: its settings, the marks it was given and its thread. It "finds"
// every unmarked pixel of the left half; it may wait at a gate first, or fail.
class SegmentationLab {
public:
    // One call of the effect's Process. It is stored before the gate and before the failure, so a
    // run that is still waiting or that fails is listed too.
    struct Run {
        Segmentation settings;
        cv::Mat marks;
        std::thread::id thread;
    };

    // The factory captures this, and each effect it makes writes back into this lab, so the lab
    // has to outlive the effects the engine creates through it.
    SegmentationLab()
        : m_registration(Proc::ScopedEffectRegistration::Two(
              Segmentation::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }

    // Returned by value because the engine's worker may append while a test reads. The copied
    // matrices share their pixels with the stored ones, which is harmless as nobody writes to them
    // after recording.
    std::vector<Run> Runs() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }
    // Counts the runs that have produced a result. A run held at the gate or one that throws shows
    // up in Runs() but not here, which is how the tests tell started from finished.
    std::size_t Finished() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished;
    }

    Gate gate;
    // Atomic because a test may set the flag while the worker reads it. Once set, it holds later
    // runs at the gate until the gate is opened.
    std::atomic<bool> waits{false};
    std::atomic<bool> fails{false};

private:
    class Effect : public Proc::ITwoInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(SegmentationLab& lab) : m_lab(lab) {}
        void SetSettings(const Proc::Settings& settings) override
        {
            // A cast to a reference throws std::bad_cast for settings of another type, so a wrong
            // request fails here instead of being recorded with default settings.
            m_settings = dynamic_cast<const Segmentation&>(settings);
        }
        const Proc::Settings& GetSettings() const override { return m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }

        // The order matters: record, wait, fail, then compute. A test can therefore inspect the
        // request while the run is held, and a failing run leaves the first frame as it was.
        void Process(SP<Proc::IDataVideo>& first, SP<const Proc::IDataVideo> second) override
        {
            const Proc::ConstPlaneView plane = second->GetPlane(0);
            // The matrix first wraps the plane's own memory, with the pitch as row step, and clone
            // then makes a copy that stays valid after the frame is gone. The const_cast serves
            // the constructor's signature; the pixels are just read.
            const cv::Mat marks =
                cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1,
                        const_cast<std::uint8_t*>(plane.GetData()), std::size_t(plane.GetPitch()))
                    .clone();
            {
                // The lock ends with this block. Held across the gate it would block Runs() and
                // Finished() in the test's thread while the worker waits to be let through.
                const std::lock_guard<std::mutex> lock(m_lab.m_mutex);
                m_lab.m_runs.push_back({m_settings, marks, std::this_thread::get_id()});
            }
            if (m_lab.waits)
                m_lab.gate.Pass();
            if (m_lab.fails)
                throw std::runtime_error("the recorded segmentation failed");
            const SP<Proc::IDataVideo> result =
                Proc::DataVideoFF::Create(PIX_FMT_GRAY8, first->GetFrameInfo());
            const Proc::PlaneView out = result->GetPlane(0);
            for (int y = 0; y < marks.rows; ++y)
                for (int x = 0; x < marks.cols; ++x) {
                    const std::uint8_t mark = marks.at<std::uint8_t>(y, x);
                    // In a picture 1025 columns wide the integer half is 512, so unmarked pixels
                    // in columns 0 to 511 become FOUND and those from 512 on stay 0. A marked
                    // pixel keeps its mark on either side.
                    out.GetData()[y * out.GetPitch() + x] =
                        mark == 0 && x < marks.cols / 2 ? FOUND : mark;
                }
            first = result;
            // The count goes up after the result has replaced the first frame, so a finished run
            // is one whose output is in place.
            const std::lock_guard<std::mutex> lock(m_lab.m_mutex);
            ++m_lab.m_finished;
        }

    private:
        SegmentationLab& m_lab;
        Segmentation m_settings;
    };

    mutable std::mutex m_mutex; // guards m_runs, m_finished
    std::vector<Run> m_runs;
    std::size_t m_finished = 0;
    // Declared last, so it is built after the mutex and the records that the effects use, and
    // destroyed before them.
    Proc::ScopedEffectRegistration m_registration;
};

// The lab is a member, so its effect is registered before SetUp opens the engine. TearDown ends
// the engine while the lab still exists.
class RemoveBackgroundPaint : public PaintTest {
protected:
    void SetUp() override { Open(); }
    void TearDown() override
    {
        // Opened before the engine goes: after a failed assertion a worker may still be held at
        // the gate, and the engine's end could then wait for it without end.
        segmentation.gate.Open();
        engine.reset();
    }

    // The picture becomes width x height before the engine opens it.
    void UsePictureOf(int width, int height)
    {
        // The engine is let go before its picture file is overwritten. The matrix takes rows
        // first, hence height before width.
        engine.reset();
        cv::imwrite(m_image.utf8string(), cv::Mat(height, width, CV_8UC3, cv::Scalar(40, 80, 120)));
        Open();
    }

    void UseIndex(int index)
    {
        // Starts from default brush settings, so each call replaces the whole brush and not just
        // its index.
        Daxen::SettingsBrush brush;
        brush.size = 5;
        brush.index = index;
        engine->SetBrush(brush);
    }

    // A stroke of the marker of index (object or background brush) along the row y.
    void Marker(int index, int x0, int x1, int y)
    {
        UseIndex(index);
        if (index == BACKGROUND)
            Stroke(Tool<BackgroundBrush>(), {{x0, y}, {x1, y}});
        else
            Stroke(Tool<ObjectBrush>(), {{x0, y}, {x1, y}});
    }

    // An object mark on the left half and a background mark on the right, segmented once.
    void MarkBoth()
    {
        // Counted relative to the runs so far, so the helper also works after earlier
        // segmentations. The object stroke adds none and the background stroke adds one. A failed
        // ASSERT leaves this helper but not the test that called it.
        const std::size_t runs = segmentation.Runs().size();
        Marker(OBJECT, 5, 10, 15);
        Marker(BACKGROUND, 30, 35, 15);
        ASSERT_EQ(segmentation.Runs().size(), runs + 1);
    }

    // The comparison yields a matrix of 255 where the pixel equals value and 0 elsewhere, so the
    // non-zero count is the number of such pixels.
    int Count(std::uint8_t value) const { return cv::countNonZero(Mask() == value); }

    SegmentationLab segmentation;
};

} // namespace

TEST_F(RemoveBackgroundPaint, TheFirstObjectStrokeIsAPlainMaskStep)
{
    Marker(OBJECT, 5, 10, 15);
    EXPECT_TRUE(segmentation.Runs().empty());
    EXPECT_GT(Count(OBJECT), 0);
    EXPECT_EQ(Count(FOUND), 0);
    EXPECT_FALSE(MaskRect().IsEmpty());
    engine->Undo();
    EXPECT_EQ(Count(OBJECT), 0) << "one undoable step";
}

TEST_F(RemoveBackgroundPaint, ASegmentationIsAskedForOnlyWhenTheStrokeChangesIt)
{
    struct Step {
        int index;
        int x0, x1, y;
    };
    // The last four cases start from a segmented mask: the left half is FOUND, the right half is 0
    // outside the mark. An object stroke at columns 5 to 10 of row 25 agrees with FOUND and needs
    // no run, a background stroke there contradicts it, and an object stroke at columns 28 to 33
    // lands on unfound pixels.
    const struct {
        const char* name;
        std::vector<Step> before;
        Step last;
        bool segments;
    } cases[] = {
        {"background first, no object yet", {}, {BACKGROUND, 30, 35, 15}, false},
        {"object after background", {{BACKGROUND, 30, 35, 15}}, {OBJECT, 5, 10, 15}, true},
        {"background after object", {{OBJECT, 5, 10, 15}}, {BACKGROUND, 30, 35, 15}, true},
        {"the same object mark again",
         {{OBJECT, 5, 10, 15}, {BACKGROUND, 30, 35, 15}},
         {OBJECT, 5, 10, 15},
         false},
        {"an object mark over found pixels",
         {{OBJECT, 5, 10, 15}, {BACKGROUND, 30, 35, 15}},
         {OBJECT, 5, 10, 25},
         false},
        {"a background mark over found pixels",
         {{OBJECT, 5, 10, 15}, {BACKGROUND, 30, 35, 15}},
         {BACKGROUND, 5, 10, 25},
         true},
        {"a new object mark outside the object",
         {{OBJECT, 5, 10, 15}, {BACKGROUND, 30, 35, 15}},
         {OBJECT, 28, 33, 25},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty mask and history, but the lab keeps its runs across cases, so
        // the expectation below is a difference.
        engine.reset();
        Open();
        for (const Step& step : c.before)
            Marker(step.index, step.x0, step.x1, step.y);
        // Taken after the preparing strokes, since an object and a background mark together have
        // already caused one run.
        const std::size_t runs = segmentation.Runs().size();
        Marker(c.last.index, c.last.x0, c.last.x1, c.last.y);
        EXPECT_EQ(segmentation.Runs().size(), runs + (c.segments ? 1 : 0));
        EXPECT_EQ(Count(std::uint8_t(c.last.index)) > 0, true) << "the stroke is in the history";
    }
}

TEST_F(RemoveBackgroundPaint, TheRequestCarriesTheMarksAndItsResultBecomesTheMask)
{
    Marker(OBJECT, 5, 10, 15);
    // Built by hand instead of through Marker, because the smoothing must be set on the tool
    // before the stroke starts.
    const SP<BackgroundBrush> tool = Tool<BackgroundBrush>();
    tool->SetSmoothBoundary(3);
    UseIndex(BACKGROUND);
    Stroke(tool, {{30, 15}, {35, 15}});

    const std::vector<SegmentationLab::Run> runs = segmentation.Runs();
    ASSERT_EQ(runs.size(), 1u);
    const Segmentation& settings = runs[0].settings;
    EXPECT_EQ(settings.GetAlgorithm(), Segmentation::Algorithm::GridGraph);
    EXPECT_EQ(settings.GetForeground(), OBJECT);
    EXPECT_EQ(settings.GetBackground(), BACKGROUND);
    EXPECT_EQ(settings.GetAlpha(), FOUND);
    EXPECT_EQ(settings.GetSmooth(), 3);
    EXPECT_TRUE(settings.GetKeepSelection());
    EXPECT_FALSE(settings.GetLargeImage());
    EXPECT_EQ(settings.GetModelPath(), "");
    // Matrix access is row first: row 15, column 7 lies on the object stroke from 5 to 10, and
    // column 33 on the background stroke from 30 to 35.
    EXPECT_EQ(runs[0].marks.at<std::uint8_t>(15, 7), OBJECT);
    EXPECT_EQ(runs[0].marks.at<std::uint8_t>(15, 33), BACKGROUND);

    // The result is the new mask, one step over the plain object step.
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 7), OBJECT);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 33), BACKGROUND);
    // Both pixels are unmarked. Column 2 is in the left half and is found; column 38 is in the
    // right half and stays empty.
    EXPECT_EQ(Mask().at<std::uint8_t>(2, 2), FOUND);
    EXPECT_EQ(Mask().at<std::uint8_t>(2, 38), 0);
    // A single undo removes the background mark together with the found pixels, so the stroke and
    // its segmentation form one step.
    engine->Undo();
    EXPECT_EQ(Count(FOUND), 0);
    EXPECT_EQ(Count(BACKGROUND), 0);
    EXPECT_GT(Count(OBJECT), 0);
}

TEST_F(RemoveBackgroundPaint, AFailingSegmentationIsReportedUnderTheBackgroundRemovalName)
{
    segmentation.fails = true;
    Marker(OBJECT, 5, 10, 15);
    Marker(BACKGROUND, 30, 35, 15);
    ASSERT_EQ(segmentation.Runs().size(), 1u);
    // Comparing the whole list also rules out a second report of the same failure.
    EXPECT_EQ(core.Actions(),
              std::vector<std::string>{Daxen::IStatisticsEventHandler::NAME_BACKGROUND_RM});
}

TEST_F(RemoveBackgroundPaint, TheEraserAlwaysSegmentsEvenWithoutMarks)
{
    UseIndex(OBJECT);
    Stroke(Tool<Eraser>(), {{10, 10}, {12, 10}}, true);
    EXPECT_EQ(segmentation.Runs().size(), 1u);

    // With marks, erasing the background mark segments from what is left.
    engine->Undo();
    // The undone eraser stroke still counts in the lab: one run from it, one from MarkBoth and one
    // from the next eraser stroke give the three expected below.
    MarkBoth();
    UseIndex(OBJECT);
    Stroke(Tool<Eraser>(), {{30, 15}, {35, 15}});
    const std::vector<SegmentationLab::Run> runs = segmentation.Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(cv::countNonZero(runs.back().marks == BACKGROUND), 0);
    EXPECT_GT(cv::countNonZero(runs.back().marks == OBJECT), 0) << "the eraser's own index stays";
}

TEST_F(RemoveBackgroundPaint, UpToAMegapixelTheSegmentationEndsWithTheStroke)
{
    // 1024 x 1024 is 1,048,576 pixels, exactly a megapixel, and still counts as small.
    UsePictureOf(1024, 1024);
    Marker(OBJECT, 100, 110, 500);
    Marker(BACKGROUND, 900, 910, 500);
    const std::vector<SegmentationLab::Run> runs = segmentation.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].settings.GetLargeImage());
    // The stroke waits for the result, yet the work itself is done on another thread.
    EXPECT_NE(runs[0].thread, std::this_thread::get_id()) << "on the engine's worker";
    // Waited for: the result is in the history as the stroke returns.
    EXPECT_EQ(segmentation.Finished(), 1u);
    EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), FOUND);
}

TEST_F(RemoveBackgroundPaint, AboveAMegapixelTheStrokeReturnsBeforeTheSegmentation)
{
    // One column more gives 1,049,600 pixels, the narrowest picture of this height above the
    // limit.
    UsePictureOf(1025, 1024);
    Marker(OBJECT, 100, 110, 500);
    segmentation.waits = true;
    Marker(BACKGROUND, 900, 910, 500);
    // The run is recorded before it reaches the gate, so after this arrival Runs()[0] exists. An
    // ASSERT, because indexing an empty list would be undefined.
    ASSERT_TRUE(segmentation.gate.WaitForArrivals(1));
    EXPECT_TRUE(segmentation.Runs()[0].settings.GetLargeImage());
    EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), 0) << "the stroke returned first";
    segmentation.gate.Open();
    // Polled, since the result now reaches the mask from another thread at a time the test does
    // not control.
    EXPECT_TRUE(WaitFor([&] { return Mask().at<std::uint8_t>(10, 10) == FOUND; }));
}

TEST_F(RemoveBackgroundPaint, AQuickStrokeKeepsTheSegmentationThatLandedWhileItWasOpen)
{
    UsePictureOf(1025, 1024);
    Marker(OBJECT, 100, 110, 500);
    segmentation.waits = true;
    Marker(BACKGROUND, 900, 910, 500);
    ASSERT_TRUE(segmentation.gate.WaitForArrivals(1));
    const cv::Mat marks = segmentation.Runs()[0].marks;
    // The expected number of found pixels, computed from the recorded marks by the effect's own
    // rule: unmarked and left of the integer half, 512 of 1025 columns.
    const int found = cv::countNonZero(marks(cv::Rect(0, 0, marks.cols / 2, marks.rows)) == 0);

    // An object stroke over what the segmentation is about to find; its commit waits for it.
    UseIndex(OBJECT);
    engine->PaintInit(Tool<ObjectBrush>(), nullptr);
    engine->PaintStart(200, 300);
    engine->Paint(210, 300);
    // Must come before PaintStop. The commit waits for the segmentation, so with the gate still
    // closed the two would wait for each other.
    segmentation.gate.Open();
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    ASSERT_EQ(segmentation.Finished(), 1u);
    // The rectangle spans columns 190 to 219 and rows 290 to 309, around the new stroke and far
    // from the first object mark on row 500, so just the new pixels are counted.
    const int stroked = cv::countNonZero(Mask()(cv::Rect(190, 290, 30, 20)) == OBJECT);
    EXPECT_GT(stroked, 0);
    // Each pixel the stroke took must have been FOUND before. A commit on the mask from before the
    // segmentation would lose the found pixels and break this sum.
    EXPECT_EQ(Count(FOUND) + stroked, found) << "the stroke turned only its own pixels";
    engine->Undo();
    EXPECT_EQ(Count(FOUND), found) << "undo gives back the segmentation's result";
}

TEST_F(RemoveBackgroundPaint, AStrokeWhoseRequestIsDroppedIsKeptAsAPlainStep)
{
    Marker(OBJECT, 5, 10, 15);
    // A host transaction keeps another application waiting while it runs: the stroke's
    // request comes while that one is running, and is dropped.
    EffectLab lab;
    lab.Register(EFFECT_A(), {});
    Daxen::EffectsSettings other;
    other.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A()));
    other.synchronous = false;
    Daxen::IUndoTransactionManager& transactions = engine->GetTransactionManager();
    // Started before the other application is requested, so that one is held back and still
    // pending when the stroke asks for its segmentation.
    transactions.TransactionStart();
    engine->ApplyEffect(other, {});
    Marker(BACKGROUND, 30, 35, 15);
    EXPECT_TRUE(segmentation.Runs().empty());
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 33), BACKGROUND) << "the stroke is kept unsegmented";
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 7), OBJECT);
    transactions.TransactionCommit();
    // Ending the transaction lets the waiting application run. Waiting for it here also keeps the
    // local lab alive until that run has reached it.
    EXPECT_TRUE(WaitFor([&] { return lab.Runs() == 1; }));
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 33), BACKGROUND);
}

TEST_F(RemoveBackgroundPaint, ASegmentingStrokeInsideAHostTransactionIsSegmentedAsPartOfIt)
{
    // The stroke's commit waits for its segmentation, which works on the hold of the host's
    // transaction: both are steps of the transaction, and a rollback reverts both.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        Open();
        Marker(OBJECT, 5, 10, 15);
        // The lab outlives both rounds, so the second round starts with the first one's count.
        const std::size_t finished = segmentation.Finished();
        Daxen::IUndoTransactionManager& transactions = engine->GetTransactionManager();
        // Bounded, because a stroke waiting for a segmentation that in turn waited for the open
        // transaction would hang the test instead of failing it.
        FinishesWithin("a segmenting stroke inside the host's transaction", [&] {
            transactions.TransactionStart();
            Marker(BACKGROUND, 30, 35, 15);
            EXPECT_EQ(segmentation.Finished(), finished + 1);
            EXPECT_EQ(Mask().at<std::uint8_t>(2, 2), FOUND);
            if (commit)
                transactions.TransactionCommit();
            else
                transactions.TransactionRollback();
        });
        // Row 2, column 2 carries the segmentation's result and row 15, column 33 the stroke's own
        // mark. The object mark was made before the transaction and survives both outcomes.
        EXPECT_EQ(Mask().at<std::uint8_t>(2, 2), commit ? FOUND : 0);
        EXPECT_EQ(Mask().at<std::uint8_t>(15, 33), commit ? BACKGROUND : 0) << "the marks go too";
        EXPECT_EQ(Mask().at<std::uint8_t>(15, 7), OBJECT);
        if (commit) {
            engine->Undo();
            EXPECT_EQ(Mask().at<std::uint8_t>(2, 2), 0) << "one undo step";
            EXPECT_EQ(Mask().at<std::uint8_t>(15, 7), OBJECT);
        }
        EXPECT_EQ(segmentation.Finished(), finished + 1) << "nothing runs after the transaction";
        EXPECT_TRUE(core.ThrowEvents().empty());
        engine.reset();
    }
}
