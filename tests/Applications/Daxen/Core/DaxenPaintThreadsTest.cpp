// Painting beside the apply pipeline: a stroke's commit waits for a running application, and
// an effect paint handed to the apply threads closes like an application.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

#include <gmock/gmock.h>

#include <future>
#include <stdexcept>

namespace Kelvor {
namespace Testing {
namespace {

using Daxen::IDrawerEventHandler;
using Mode = EffectScript::Mode;

constexpr int NO_POINT = Daxen::IDaxenDrawerPainter::MAX_POS;

// Each test opens a stroke with StartStroke, runs ApplyEffect or an effect Paint beside it, and
// ends it with PaintStop. Work on the apply threads is observed through the closings the fixture
// collects, so a test waits for a closing before it reads the results.
class DaxenPaintThreads : public ApplyTest {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so without the call the fixture's own preparation
        // would not run.
        ApplyTest::SetUp();
        Daxen::SettingsBrush brush;
        brush.size = 3;
        engine->SetBrush(brush);
    }

    // Leaves the stroke open; the caller has to end it with PaintStop.
    void StartStroke(int x, int y)
    {
        engine->PaintInit(PaintTest::Tool<Daxen::SettingsPainterSelBrush>(), nullptr);
        engine->PaintStart(x, y);
    }

    // Answers 0 both for a missing mask and for an unpainted pixel, so a check for 0 after an undo
    // holds in either case.
    std::uint8_t MaskAt(int x, int y) const
    {
        const SP<Proc::IDataVideo> mask = engine->GetMask(0xFFFFFFFF);
        if (!mask)
            return 0;
        return static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0).GetOffsetPtr(x, y)[0];
    }
};

TEST_F(DaxenPaintThreads, AStrokesCommitWaitsForTheRunningApplicationAndLandsOnItsStep)
{
    lab.Register(EFFECT_A(), {Mode::GATE, 1});
    StartStroke(10, 10);
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    // The effect must already be held at the gate; otherwise the stroke could commit before the
    // application starts and nothing would be tested.
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    // PaintStop blocks here, so it runs on another thread and leaves this one free to open the
    // gate.
    auto stopped = std::async(std::launch::async,
                              [&] { return engine->PaintStop(NO_POINT, NO_POINT, false); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the stroke committed while the application held the history";
    lab.gate.Open();
    // get() has no time limit, so readiness is asserted first.
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
    ASSERT_TRUE(WaitForClosings(1));

    // Only the application moves the index: it is 1 with the stroke committed and still 1 after
    // the stroke's undo.
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(MaskAt(10, 10), Daxen::IDaxenBrush::INDEX_DEFAULT);
    // The stroke is the newest change: one undo takes it back and keeps the applied step.
    engine->Undo();
    EXPECT_EQ(MaskAt(10, 10), 0);
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
}

TEST_F(DaxenPaintThreads, AnEffectPaintOnTheApplyThreadsClosesAsFinished)
{
    StartStroke(10, 10);
    Daxen::EffectsSettings request;
    // The package name and synchronous = false together send the paint to the apply threads; with
    // synchronous = false alone it runs on the caller's thread, as the host's thread failure test
    // shows.
    request.package.packageName =
        Daxen::IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    request.synchronous = false;
    engine->Paint(request, false);
    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_CHANGE);
    EXPECT_TRUE(core.ThrowEvents().empty());
    // Polled, so the test does not depend on whether the last progress call comes before or after
    // the closing.
    ASSERT_TRUE(WaitFor([&] {
        const auto calls = progress->Calls();
        return !calls.empty() && calls.back() == "Notify 2";
    }));
    const auto calls = progress->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Notify 1"), calls.end());

    // The pipeline is free again: the next application runs.
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    // Closings add up over the test: the paint gave the first, this application gives the second.
    ASSERT_TRUE(WaitForClosings(2));
    EXPECT_EQ(lab.Runs(), 1);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
}

TEST_F(DaxenPaintThreads, AnEffectPaintOnTheHostsThreadRunsThereWithoutClosing)
{
    StartStroke(10, 10);
    Daxen::EffectsSettings request;
    engine->Paint(request, false);
    EXPECT_TRUE(Closings().empty());
    // Without a stroke the request is dropped.
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    // The same settings that reach the apply threads during a stroke; here no stroke is open, so
    // no closing follows.
    request.synchronous = false;
    request.package.packageName =
        Daxen::IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    engine->Paint(request, false);
    EXPECT_TRUE(Closings().empty());
}

TEST_F(DaxenPaintThreads, AFailingEffectPaintOnTheHostsThreadIsReportedAndThrown)
{
    engine->SetProgressController(MakeSP<FailingStartProgress>());
    StartStroke(10, 10);
    Daxen::EffectsSettings request;
    request.synchronous = false;
    // Earlier frames may exist, so the count is taken first and exactly one more is expected.
    const int frames = int(drawer.Frames().size());
    EXPECT_THROW(engine->Paint(request, false), std::runtime_error);
    ASSERT_EQ(int(drawer.Frames().size()), frames + 1);
    EXPECT_EQ(drawer.Frames().back().file, "Applications/Daxen/Core/DaxenPaint");
    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_THAT(core.ThrowEvents()[0].description,
                ::testing::HasSubstr("the host's controller failed"));
    // The stroke goes on.
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_EQ(MaskAt(10, 10), Daxen::IDaxenBrush::INDEX_DEFAULT);
}

TEST_F(DaxenPaintThreads, AFailingEffectPaintOnTheApplyThreadsClosesAsFailedWithItsReport)
{
    engine->SetProgressController(MakeSP<FailingStartProgress>());
    StartStroke(10, 10);
    Daxen::EffectsSettings request;
    request.synchronous = false;
    request.package.packageName =
        Daxen::IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    engine->Paint(request, false);
    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_FAILED);
    // Read without waiting, so the report must be recorded before the closing is delivered.
    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_THAT(core.ThrowEvents()[0].description,
                ::testing::HasSubstr("the host's controller failed"));
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
}

} // namespace
} // namespace Testing
} // namespace Kelvor
