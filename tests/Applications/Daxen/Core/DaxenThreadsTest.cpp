// The apply pipeline as a host meets it: one application at a time, the closing event and the
// outcomes, the stop by polling and by interrupt, failing host handlers on engine threads, a
// synchronous application beside an asynchronous one, and an engine released while one runs.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

using Mode = EffectScript::Mode;
using Clock = std::chrono::steady_clock;

class DaxenThreads : public ApplyTest {};

TEST_F(DaxenThreads, ARequestWhileOneRunsIsDroppedAndOneAfterItsClosingIsTaken)
{
    lab.Register(EFFECT_A(), {Mode::GATE, 1});
    lab.Register(EFFECT_B(), {Mode::ADD, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    engine->ApplyEffect(Request({EFFECT_B()}, false), {});
    engine->ApplyEffect(Request({EFFECT_B()}, true), {});
    lab.gate.Open();
    ASSERT_TRUE(WaitForClosings(1));

    EXPECT_EQ(lab.Journal(), std::vector<std::string>{EFFECT_A()});
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    // The host's controller hears the start of the effect and the outcome, in order.
    EXPECT_EQ(progress->Calls(), (std::vector<std::string>{"Notify 1", "Notify 2"}));
    EXPECT_TRUE(core.ThrowEvents().empty());

    engine->ApplyEffect(Request({EFFECT_B()}, true), {});
    EXPECT_EQ(lab.Runs(), 2);
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
}

TEST_F(DaxenThreads, AHostUndoDuringAnApplicationWaitsAndThenUndoesTheCommittedStep)
{
    lab.Register(EFFECT_A(), {Mode::GATE, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    auto undone = std::async(std::launch::async, [&] {
        engine->Undo();
        return engine->GetCurrentIndex();
    });
    EXPECT_EQ(undone.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the undo went ahead of the running application";
    lab.gate.Open();

    ASSERT_EQ(undone.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(undone.get(), 0u);
    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_TRUE(engine->IsRedoEnabled());
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenThreads, ARequestFromTheClosingHandlerIsAccepted)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    IDaxen* const host = engine.get();
    std::atomic<int> closings{0};
    drawer.onFrame = [&](const IDrawerEventHandler::DrawerEventFrame& event) {
        if (event.file == "Applications/Daxen/Core/DaxenThreads" && ++closings == 1)
            host->ApplyEffect(Request({EFFECT_A()}, false), {});
    };

    engine->ApplyEffect(Request({EFFECT_A()}, false), {});

    ASSERT_TRUE(WaitForClosings(2));
    EXPECT_EQ(lab.Runs(), 2);
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    drawer.onFrame = nullptr;
}

struct StopCase {
    const char* name;
    Mode mode;
    // How long the stop may take at most, and at least.
    std::chrono::milliseconds longest;
    std::chrono::milliseconds shortest;
};

TEST_F(DaxenThreads, AStopEndsTheApplicationWithoutAStep)
{
    const StopCase cases[] = {
        // An effect that polls ends at once; one that only reaches interruption points is
        // interrupted after the ten waits.
        {"polling", Mode::POLL, std::chrono::milliseconds(400), std::chrono::milliseconds(0)},
        {"interruption points only", Mode::INTERRUPT_ONLY, std::chrono::milliseconds(1500),
         std::chrono::milliseconds(450)},
    };
    for (const StopCase& c : cases) {
        lab.Register(EFFECT_A(), {c.mode, 0});
        const int started = lab.Started();
        const std::size_t closings = Closings().size();
        EffectsSettings request = Request({EFFECT_A()}, false);
        request.statistic.name = "Stopped";
        engine->ApplyEffect(request, {});
        ASSERT_TRUE(WaitFor([&] { return lab.Started() > started; })) << c.name;

        const auto begin = Clock::now();
        progress->RequestStop();
        ASSERT_TRUE(WaitForClosings(closings + 1)) << c.name;
        const auto took = Clock::now() - begin;

        EXPECT_LE(took, c.longest) << c.name;
        EXPECT_GE(took, c.shortest) << c.name;
        EXPECT_EQ(Closings().back().reason, IDrawerEventHandler::REASON_APPLY_STOPPED) << c.name;
        EXPECT_EQ(progress->Calls().back(), "Notify 3") << c.name;
        EXPECT_EQ(engine->GetCurrentIndex(), 0u) << c.name;
        EXPECT_TRUE(core.ThrowEvents().empty()) << c.name;
        ASSERT_FALSE(statistics.Events().empty()) << c.name;
        EXPECT_EQ(statistics.Events().back().name, "Stopped_CANCELED") << c.name;
        // The stop of the host's controller stays raised; a new controller lets the next run.
        progress = MakeSP<ProgressRecorder>();
        engine->SetProgressController(progress);
    }
}

TEST_F(DaxenThreads, StopFalseAsksNothing)
{
    lab.Register(EFFECT_A(), {Mode::GATE, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));
    progress->PerformForEachEventHandler([](Core::IProgressObserver& o) { o.Stop(false); });
    lab.gate.Open();
    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_CHANGE);
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
}

TEST_F(DaxenThreads, ASynchronousApplicationDuringAnAsynchronousOneLeavesItStoppable)
{
    lab.Register(EFFECT_A(), {Mode::POLL, 0});
    lab.Register(EFFECT_B(), {Mode::ADD, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(WaitFor([&] { return lab.Started() == 1; }));

    IDaxenDrawer::IDataVideoList frames{FilledFrame(PIX_FMT_GRAY8, 8, 6, 10)};
    SettingsCore preview;
    preview.effects = Request({EFFECT_B()});
    engine->ApplyEffect(frames, preview, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    progress->RequestStop();

    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_STOPPED);
    EXPECT_EQ(progress->Calls().back(), "Notify 3");
}

TEST_F(DaxenThreads, AThrowingHostHandlerOnAnEngineThreadIsLoggedAndTheApplicationCloses)
{
    lab.Register(EFFECT_A(), {Mode::THROW, 0});
    lab.Register(EFFECT_B(), {Mode::ADD, 1});
    core.onThrow = [](const ICoreEventHandler::ThrowEvent&) {
        throw std::runtime_error("the host's core handler failed");
    };
    drawer.onFrame = [](const IDrawerEventHandler::DrawerEventFrame& event) {
        if (event.file == "Applications/Daxen/Core/DaxenThreads")
            throw std::runtime_error("the host's drawer handler failed");
    };
    // The capture switches log levels that the engine's workers read: it outlives the engine.
    engine.reset();
    const LogCapture applyErrors("DaxenApplyEffect.cpp", google::GLOG_ERROR);
    engine = Create();
    engine->SetProgressController(progress);

    engine->ApplyEffect(Request({EFFECT_A()}), {});

    // The closing event's failed handler does not keep Notify from the host.
    EXPECT_EQ(progress->Calls().back(), "Notify 4");
    ASSERT_EQ(applyErrors.Lines().size(), 1u);
    EXPECT_NE(applyErrors.Lines()[0].find("the host's core handler failed"), std::string::npos);

    core.onThrow = nullptr;
    drawer.onFrame = nullptr;
    engine->ApplyEffect(Request({EFFECT_B()}), {});
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    TearDown();
}

TEST_F(DaxenThreads, ReleasingTheEngineStopsAndJoinsADetachedApplication)
{
    lab.Register(EFFECT_A(), {Mode::POLL, 0});
    const std::size_t threadsBefore = ThreadCount();
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(WaitFor([&] { return lab.Started() == 1; }));

    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
    engine.reset();

    ASSERT_EQ(Closings().size(), 1u) << "the application outlived the engine";
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_STOPPED);
    EXPECT_EQ(progress->Calls().back(), "Notify 3");
    EXPECT_LE(ThreadCount(), threadsBefore);
}

} // namespace
