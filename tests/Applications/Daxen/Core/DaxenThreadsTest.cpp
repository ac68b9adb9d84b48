// The apply pipeline as a host meets it: one application at a time, the closing event and the
// outcomes, the stop by polling and by interrupt, failing host handlers on engine threads, a
// synchronous application beside an asynchronous one, and an engine released while one runs.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Interfaces/PreviewPolicy.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

using Mode = EffectScript::Mode;
using Clock = std::chrono::steady_clock;

// Last argument of each GetVideoEffectPreview call below; the baseline and the previews compared
// with it must pass the same value.
constexpr unsigned CURRENT = 0xFFFFFFFFu;

class DaxenThreads : public ApplyTest {};

// A host's controller that asks the engine for something once, when it hears the first
// outcome of an application.
class AskingProgress : public ProgressRecorder {
public:
    // The callable runs inside Notify, on whichever thread delivers the outcome, so it must not
    // count on being on the test's own thread.
    explicit AskingProgress(std::function<void()> ask) : m_ask(std::move(ask)) {}
    void Notify(NotifyEvent event) override
    {
        // Recorded before the request is made, so that the calls of the application asked for here
        // follow this outcome in Calls().
        ProgressRecorder::Notify(event);
        // The application asked for ends with Finished too and comes back into this method. The
        // flag is raised before m_ask runs, so that inner Finished asks for nothing and the chain
        // stops at two applications. Other events do not touch the flag.
        if (event == Core::IProgressController::Finished && !m_asked.exchange(true))
            m_ask();
    }

private:
    std::function<void()> m_ask;
    // Atomic because outcomes arrive on engine threads, and the second can arrive while the first
    // is still inside m_ask.
    std::atomic<bool> m_asked{false};
};

// The gate holds the first application inside its effect while two more requests are made, one
// asynchronous and one synchronous. Both are dropped rather than queued, so only the first leaves
// a trace in the journal, the history and the controller's calls.
TEST_F(DaxenThreads, ARequestWhileOneRunsIsDroppedAndOneAfterItsClosingIsTaken)
{
    lab.Register(EFFECT_A(), {Mode::GATE, 1});
    lab.Register(EFFECT_B(), {Mode::ADD, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    // Without this wait the later requests could be made before the effect is running.
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    engine->ApplyEffect(Request({EFFECT_B()}, false), {});
    // A synchronous request must return as well. If it waited for the running application the test
    // would hang here, as the gate is opened only on the next line.
    engine->ApplyEffect(Request({EFFECT_B()}, true), {});
    lab.gate.Open();
    ASSERT_TRUE(WaitForClosings(1));

    EXPECT_EQ(lab.Journal(), std::vector<std::string>{EFFECT_A()});
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    // The host's controller hears the start of the effect and the outcome, in order.
    EXPECT_EQ(progress->Calls(), (std::vector<std::string>{"Notify 1", "Notify 2"}));
    // A dropped request is not reported as a failure.
    EXPECT_TRUE(core.ThrowEvents().empty());

    // Synchronous, so the checks can read the results straight after the call, without waiting for
    // a closing.
    engine->ApplyEffect(Request({EFFECT_B()}, true), {});
    EXPECT_EQ(lab.Runs(), 2);
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
}

// Undo is called from a second thread because it is expected to block until the application has
// committed.
TEST_F(DaxenThreads, AHostUndoDuringAnApplicationWaitsAndThenUndoesTheCommittedStep)
{
    lab.Register(EFFECT_A(), {Mode::GATE, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    auto undone = std::async(std::launch::async, [&] {
        engine->Undo();
        return engine->GetCurrentIndex();
    });
    // A timeout is the expected result. A thread that starts late times out too, so a slow machine
    // can weaken this check but not make it fail.
    EXPECT_EQ(undone.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the undo went ahead of the running application";
    lab.gate.Open();

    ASSERT_EQ(undone.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The application takes the index from 0 to 1 and the waiting undo takes it back to 0.
    EXPECT_EQ(undone.get(), 0u);
    ASSERT_TRUE(WaitForClosings(1));
    // Index 0 alone would also fit an undo that found nothing to do. A step left to redo shows
    // that the application was committed first and undone after.
    EXPECT_TRUE(engine->IsRedoEnabled());
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// The closing handler asks for the next application while the engine is still delivering the event
// of the first. The request must be taken, so the engine has to count the first as over before it
// raises that event.
TEST_F(DaxenThreads, ARequestFromTheClosingHandlerIsAccepted)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    IDaxen* const host = engine.get();
    std::atomic<int> closings{0};
    drawer.onFrame = [&](const IDrawerEventHandler::DrawerEventFrame& event) {
        // The closing event is told from other frame events by its file. The counter keeps the
        // second application's closing from asking for a third, which would go on without end.
        if (event.file == "Applications/Daxen/Core/DaxenThreads" && ++closings == 1)
            host->ApplyEffect(Request({EFFECT_A()}, false), {});
    };

    engine->ApplyEffect(Request({EFFECT_A()}, false), {});

    ASSERT_TRUE(WaitForClosings(2));
    EXPECT_EQ(lab.Runs(), 2);
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    // The handler refers to a local counter, while the engine belongs to the fixture and lives
    // past the end of this body.
    drawer.onFrame = nullptr;
}

// One way in which an effect notices a stop, with the time the application may need from the
// request to its closing.
struct StopCase {
    const char* name;
    Mode mode;
    // How long the stop may take at most, and at least.
    std::chrono::milliseconds longest;
    std::chrono::milliseconds shortest;
};

// Both ways of stopping must end alike: closing reason, outcome, history and statistics are the
// same, and only the time differs. The lower bound of the second case shows that an effect which
// does not poll is given time before it is interrupted.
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
        // Starts and closings add up over the cases, so each case waits for one more than it
        // found.
        const int started = lab.Started();
        const std::size_t closings = Closings().size();
        EffectsSettings request = Request({EFFECT_A()}, false);
        request.statistic.name = "Stopped";
        engine->ApplyEffect(request, {});
        // The stop has to meet a running effect; a stop before the start would not exercise the
        // effect's mode, and the time measured would mean nothing.
        ASSERT_TRUE(WaitFor([&] { return lab.Started() > started; })) << c.name;

        const auto begin = Clock::now();
        progress->RequestStop();
        ASSERT_TRUE(WaitForClosings(closings + 1)) << c.name;
        const auto took = Clock::now() - begin;

        EXPECT_LE(took, c.longest) << c.name;
        EXPECT_GE(took, c.shortest) << c.name;
        EXPECT_EQ(Closings().back().reason, IDrawerEventHandler::REASON_APPLY_STOPPED) << c.name;
        EXPECT_EQ(progress->Calls().back(), "Notify 3") << c.name;
        // Neither case commits, so the index is still 0 when the second one ends.
        EXPECT_EQ(engine->GetCurrentIndex(), 0u) << c.name;
        EXPECT_TRUE(core.ThrowEvents().empty()) << c.name;
        ASSERT_FALSE(statistics.Events().empty()) << c.name;
        // The request's own name carries the outcome as a suffix: "Stopped" is reported as
        // "Stopped_CANCELED".
        EXPECT_EQ(statistics.Events().back().name, "Stopped_CANCELED") << c.name;
        // The stop of the host's controller stays raised; a new controller lets the next run.
        progress = MakeSP<ProgressRecorder>();
        engine->SetProgressController(progress);
    }
}

// Observers receive a flag, not a bare signal. Stop(false) is sent while the gate holds the
// effect, so an observer that ignored the value would end this application as stopped instead of
// committing it.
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

// The overload that works on a list of frames may run beside a history application. It must not
// take the running application's place as the one that hears the controller's stop.
TEST_F(DaxenThreads, ASynchronousApplicationDuringAnAsynchronousOneLeavesItStoppable)
{
    lab.Register(EFFECT_A(), {Mode::POLL, 0});
    lab.Register(EFFECT_B(), {Mode::ADD, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(WaitFor([&] { return lab.Started() == 1; }));

    IDaxenDrawer::IDataVideoList frames{FilledFrame(PIX_FMT_GRAY8, 8, 6, 10)};
    SettingsCore preview;
    preview.effects = Request({EFFECT_B()});
    // Returns while EFFECT_A is still polling, so whatever this call sets up and takes down
    // happens in the middle of the other application.
    engine->ApplyEffect(frames, preview, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    // Asked for only after the frame application has ended. If that one had cut the link to the
    // controller, EFFECT_A would go on polling and no closing would come.
    progress->RequestStop();

    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_STOPPED);
    EXPECT_EQ(progress->Calls().back(), "Notify 3");
}

// Three things fail in a row: the effect, the core handler told about it, and the drawer handler
// given the closing event. None may escape from an engine thread or keep the application from
// ending, and the engine must still accept the next request.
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
    // The new engine knows nothing of the fixture's controller, which is therefore set again
    // before the first request.
    engine = Create();
    engine->SetProgressController(progress);

    engine->ApplyEffect(Request({EFFECT_A()}), {});

    // The closing event's failed handler does not keep Notify from the host.
    EXPECT_EQ(progress->Calls().back(), "Notify 4");
    // One line only: the core handler's failure is logged here, and the drawer handler's is not
    // among the captured lines.
    ASSERT_EQ(applyErrors.Lines().size(), 1u);
    EXPECT_NE(applyErrors.Lines()[0].find("the host's core handler failed"), std::string::npos);

    // With both handlers gone, an ordinary application shows that the failures left nothing
    // blocked.
    core.onThrow = nullptr;
    drawer.onFrame = nullptr;
    engine->ApplyEffect(Request({EFFECT_B()}), {});
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    // Called by hand so that the engine goes before applyErrors, which is destroyed at the end of
    // this body. GoogleTest calls TearDown once more afterwards, so it has to bear a second call.
    TearDown();
}

// Nobody stops this application except the release itself. The effect polls without end, so the
// release must both raise the stop and wait for the threads.
TEST_F(DaxenThreads, ReleasingTheEngineStopsAndJoinsADetachedApplication)
{
    lab.Register(EFFECT_A(), {Mode::POLL, 0});
    const std::size_t threadsBefore = ThreadCount();
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(WaitFor([&] { return lab.Started() == 1; }));

    // Only the core handler is taken off. The drawer's handler stays registered, so the closing
    // event raised during the release is still recorded.
    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
    engine.reset();

    // Read without waiting: the event must have been delivered by the time reset() returns.
    ASSERT_EQ(Closings().size(), 1u) << "the application outlived the engine";
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_STOPPED);
    EXPECT_EQ(progress->Calls().back(), "Notify 3");
    // The first count was taken with the engine alive and may include threads of its own, so the
    // number may fall below it but not rise above it.
    EXPECT_LE(ThreadCount(), threadsBefore);
}

// A synchronous application asked for inside the caller's own transaction runs to its end
// before the call returns, as a step of that transaction; its closing event comes with the
// transaction's other drawer events when it is committed.
TEST_F(DaxenThreads, ASynchronousRequestInsideTheCallersOwnTransactionEndsAsPartOfIt)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    IUndoTransactionManager& transactions = engine->GetTransactionManager();
    const std::uint8_t plain = FirstByte();
    // Start, application and commit share one callable and therefore one thread, which makes the
    // transaction the caller's own. The time limit turns a deadlock into a failure: the
    // application needs the history that this caller holds while waiting for it.
    FinishesWithin("a synchronous application inside the caller's transaction", [&] {
        transactions.TransactionStart();
        engine->ApplyEffect(Request({EFFECT_A()}, true), {});
        // EXPECT and not ASSERT inside the callable: ASSERT would return from the callable alone
        // and leave the transaction open.
        EXPECT_EQ(lab.Runs(), 1) << "the call returned before the application ran";
        EXPECT_EQ(engine->GetCurrentIndex(), 1u);
        // The cast brings the sum back to a byte, so a first byte of 255 is compared with 0 and
        // not with 256.
        EXPECT_EQ(FirstByte(), std::uint8_t(plain + 1));
        const std::vector<std::string> calls = progress->Calls();
        // The outcome reaches the controller before the commit, although the closing event is held
        // back until the transaction ends.
        EXPECT_TRUE(!calls.empty() && calls.back() == "Notify 2") << "no outcome yet";
        transactions.TransactionCommit();
    });
    ASSERT_EQ(Closings().size(), 1u);
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_CHANGE);

    // The next request is no longer dropped: nothing of the first runs any more.
    engine->ApplyEffect(Request({EFFECT_A()}, true), {});
    EXPECT_EQ(lab.Runs(), 2);
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    ASSERT_EQ(Closings().size(), 2u);
    EXPECT_EQ(Closings()[1].reason, IDrawerEventHandler::REASON_CHANGE);
    EXPECT_TRUE(core.ThrowEvents().empty());

    // The transaction is one undo step.
    engine->Undo();
    // The first undo takes back the later application, from 2 to 1; this one takes back the whole
    // transaction, from 1 to 0.
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(FirstByte(), plain);
}

// The application has run and changed the picture before the rollback, so index, undo, redo and
// pixels must all return to what they were.
TEST_F(DaxenThreads, ARollbackRevertsASynchronousApplicationMadeInsideTheTransaction)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    lab.Register(EFFECT_B(), {Mode::ADD, 10});
    IUndoTransactionManager& transactions = engine->GetTransactionManager();
    const std::uint8_t plain = FirstByte();
    FinishesWithin("a rollback after a synchronous application", [&] {
        transactions.TransactionStart();
        engine->ApplyEffect(Request({EFFECT_A()}, true), {});
        transactions.TransactionRollback();
    });
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_FALSE(engine->IsUndoEnabled());
    // A rollback is not an undo: the reverted step must not be left behind as something to redo.
    EXPECT_FALSE(engine->IsRedoEnabled());
    EXPECT_EQ(FirstByte(), plain);

    // Nothing of the reverted application lands later: the next one starts from the picture.
    engine->ApplyEffect(Request({EFFECT_B()}, true), {});
    // The journal lists runs, not steps, so the reverted application stays in it.
    EXPECT_EQ(lab.Journal(), (std::vector<std::string>{EFFECT_A(), EFFECT_B()}));
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    // A leftover of the reverted application would show as 11 above the plain byte instead of 10.
    EXPECT_EQ(FirstByte(), std::uint8_t(plain + 10));
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// An application inside the transaction that commits nothing still closes: its closing event
// goes out when the transaction ends, whichever way it ends.
TEST_F(DaxenThreads, AFailedApplicationInsideATransactionIsClosedWhenTheTransactionEnds)
{
    lab.Register(EFFECT_A(), {Mode::THROW, 1});
    IUndoTransactionManager& transactions = engine->GetTransactionManager();
    // Pairs each way of ending a transaction with its member function, so that both go through the
    // same steps.
    const struct {
        const char* name;
        void (IUndoTransactionManager::*close)();
    } ends[] = {{"a commit", &IUndoTransactionManager::TransactionCommit},
                {"a rollback", &IUndoTransactionManager::TransactionRollback}};
    std::size_t closings = 0;
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        FinishesWithin(end.name, [&] {
            transactions.TransactionStart();
            engine->ApplyEffect(Request({EFFECT_A()}, true), {});
            (transactions.*end.close)();
        });
        // The count is raised inside the check: 1 closing after the commit, 2 after the rollback.
        // A held event would leave it one short.
        ASSERT_EQ(Closings().size(), ++closings) << "the closing event is still held";
        // The reason is that of the application, whichever way the transaction ended.
        EXPECT_EQ(Closings().back().reason, IDrawerEventHandler::REASON_APPLY_FAILED);
        EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    }
}

// The history written inside a transaction must be as complete on disk as any other. A second
// engine reads it back and has to find the step, its picture and the way to undo it.
TEST_F(DaxenThreads, ASessionSavedAfterTheTransactionResumesItsApplication)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    IUndoTransactionManager& transactions = engine->GetTransactionManager();
    FinishesWithin("a synchronous application inside the caller's transaction", [&] {
        transactions.TransactionStart();
        engine->ApplyEffect(Request({EFFECT_A()}, true), {});
        transactions.TransactionCommit();
    });
    engine->GetIOEngine().SaveSession();
    ASSERT_EQ(engine->GetCurrentIndex(), 1u);
    const std::uint8_t savedByte = FirstByte();
    // Releases the first engine before another one takes up the session it saved.
    TearDown();

    engine = Create();
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_FALSE(engine->IsRedoEnabled());
    // The byte is compared with the one read before the first engine went, so the picture itself
    // must be restored, not just the index.
    EXPECT_EQ(FirstByte(), savedByte);
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// The outcome's Notify comes on the application's control thread, which works on the caller's
// hold too: a synchronous application asked for there runs inside the same transaction.
TEST_F(DaxenThreads, ARequestFromTheOutcomeOfAnApplicationInsideATransactionRunsInsideIt)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    lab.Register(EFFECT_B(), {Mode::ADD, 10});
    IDaxen* const host = engine.get();
    const SP<AskingProgress> asking =
        MakeSP<AskingProgress>([host] { host->ApplyEffect(Request({EFFECT_B()}, true), {}); });
    engine->SetProgressController(asking);
    IUndoTransactionManager& transactions = engine->GetTransactionManager();
    FinishesWithin("a request from the outcome inside the caller's transaction", [&] {
        transactions.TransactionStart();
        // Returns after the inner application too, since the control thread is still inside Notify
        // until that ends. If the inner request waited for the history instead, caller, control
        // thread and request would wait for each other.
        engine->ApplyEffect(Request({EFFECT_A()}, true), {});
        EXPECT_EQ(lab.Journal(), (std::vector<std::string>{EFFECT_A(), EFFECT_B()}));
        EXPECT_EQ(engine->GetCurrentIndex(), 2u);
        transactions.TransactionCommit();
    });
    EXPECT_TRUE(core.ThrowEvents().empty());
    // A single undo goes from 2 to 0, which shows that the inner application joined the
    // transaction instead of opening a step of its own.
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u) << "both applications are one undo step";
}

// The engine's own drawer events reach a handler that may ask for a synchronous application,
// whose closing event comes from the control thread while the handler waits for it.
TEST_F(DaxenThreads, ASynchronousRequestFromAHandlerOfTheEnginesOwnDrawerEventsEnds)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    IDaxen* const host = engine.get();
    const auto apply = [host] { host->ApplyEffect(Request({EFFECT_A()}, true), {}); };
    const struct Route {
        const char* name;
        // Tells which of the two handlers makes the request for this route; the other one stays
        // passive.
        bool temporary;
        std::function<void()> raise;
    } routes[] = {
        {"the reset event of a loaded session", false,
         [host] { host->GetIOEngine().SetSessionLoaded(); }},
        {"the picture of a stroke ended without saving", true,
         [host] { host->PaintStopWithoutSaving(false); }},
        // No tool was chosen: the start fails with its frame event, then throws.
        {"the frame event of a failed stroke start", false,
         [host] { EXPECT_ANY_THROW(host->PaintStart(1, 1)); }},
    };
    int runs = 0;
    for (const Route& route : routes) {
        // One request per route: the application raises drawer events itself, and they come back
        // to the same handlers.
        std::atomic<bool> asked{false};
        drawer.onFrame = [&](const IDrawerEventHandler::DrawerEventFrame& event) {
            // Closing events are left out, as they come from the application and not from the
            // route. The exchange stands last, so an event that is passed over does not use up the
            // one request.
            if (!route.temporary && event.file != "Applications/Daxen/Core/DaxenThreads" &&
                !asked.exchange(true))
                apply();
        };
        drawer.onTemporary = [&](const IDrawerEventHandler::DrawerEventFrameTemporary&) {
            if (route.temporary && !asked.exchange(true))
                apply();
        };
        FinishesWithin(route.name, route.raise);
        ++runs;
        // Without this check a route that raised no event would pass unnoticed.
        EXPECT_TRUE(asked.load()) << route.name;
        EXPECT_EQ(lab.Runs(), runs) << route.name;
        EXPECT_EQ(Closings().size(), std::size_t(runs)) << route.name;
    }
    drawer.onFrame = nullptr;
    drawer.onTemporary = nullptr;
}

// The stopped controller is not replaced here, so its stop is still raised while the previews and
// the frame application run. That stop belonged to the ended application and must not cancel them.
TEST_F(DaxenThreads, AfterAStoppedApplicationPreviewsAndFrameAppliesAreNotCancelled)
{
    lab.Register(EFFECT_A(), {Mode::POLL, 0});
    lab.Register(EFFECT_B(), {Mode::ADD_POLLED, 10});
    const Conf::FrameInfo size(WIDTH, HEIGHT);
    // Reads byte 1 of the first pixel; the frame is made const first, so the pixel is only read.
    const auto redOf = [](const SP<Proc::IDataVideo>& frame) {
        return static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0).GetOffsetPtr(0, 0)[1];
    };
    // The baseline is a preview without effects, taken before anything runs, so later differences
    // come from EFFECT_B alone.
    const std::uint8_t plain =
        redOf(engine->GetVideoEffectPreview(EffectsSettings(), size, PreviewPolicy(), CURRENT));
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(WaitFor([&] { return lab.Started() == 1; }));
    progress->RequestStop();
    ASSERT_TRUE(WaitForClosings(1));
    ASSERT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_STOPPED);

    // Repeated to show that a preview neither spoils the next nor adds to the picture: each is 10
    // above the baseline, not 10, 20 and 30.
    for (int i = 0; i < 3; ++i) {
        const SP<Proc::IDataVideo> preview =
            engine->GetVideoEffectPreview(Request({EFFECT_B()}), size, PreviewPolicy(), CURRENT);
        ASSERT_TRUE(preview);
        EXPECT_EQ(redOf(preview), std::uint8_t(plain + 10)) << "preview " << i;
    }
    IDaxenDrawer::IDataVideoList frames{FilledFrame(PIX_FMT_GRAY8, 8, 6, 10)};
    SettingsCore step;
    step.effects = Request({EFFECT_B()});
    engine->ApplyEffect(frames, step, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    // The grey frame was filled with 10 and EFFECT_B adds 10; a cancelled application would leave
    // 10.
    EXPECT_EQ(static_cast<const Proc::IDataVideo&>(*frames[0]).GetPlane(0).GetOffsetPtr(0, 0)[0],
              20);
}

// The image blender replaced by one that asks the host's controller to stop while it blends,
// that is while the worker commits an application's blended step.
class StoppingBlender {
public:
    // Registers a factory under the image blender's class id, and each effect it makes reports
    // back to this object. The engine asks for its blender when it is made, so this object has to
    // exist before the engine does.
    explicit StoppingBlender(std::function<void()> stop)
        : m_stop(std::move(stop)),
          m_registration(Proc::ScopedEffectRegistration::Two(
              Proc::SettingsEffectImageBlender::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }
    int Runs() const { return m_runs.load(); }

private:
    class Effect : public Proc::ITwoInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(StoppingBlender& owner) : m_owner(owner) {}
        void SetSettings(const Proc::Settings& settings) override
        {
            // A cast to a reference throws std::bad_cast when the settings are of another type.
            m_settings = dynamic_cast<const Proc::SettingsEffectImageBlender&>(settings);
        }
        const Proc::Settings& GetSettings() const override { return m_settings; }
        // The controller is ignored, so the stop can only be noticed by the engine around the
        // blend, not by the blend itself.
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        // Leaves both frames as they are, so the test judges steps and outcomes and not blended
        // pixels. The stop is raised on the thread that blends, at a known point within the
        // commit.
        void Process(SP<Proc::IDataVideo>&, SP<const Proc::IDataVideo>) override
        {
            ++m_owner.m_runs;
            m_owner.m_stop();
        }

    private:
        StoppingBlender& m_owner;
        Proc::SettingsEffectImageBlender m_settings;
    };

    const std::function<void()> m_stop;
    std::atomic<int> m_runs{0};
    // Declared last, so it is set up after the members the factory's effects use and is taken down
    // before them.
    Proc::ScopedEffectRegistration m_registration;
};

// Whether such a late stop still wins is left open. What must hold is that the closing reason, the
// controller's outcome and the history agree: stopped means no new step, finished means at least
// one.
TEST_F(DaxenThreads, AStopDuringTheCommitIsHeardAsTheHistoryHasIt)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    StoppingBlender blender([this] { progress->RequestStop(); });
    // The engine takes its image blender when it is made.
    TearDown();
    SetUp();
    const struct Case {
        const char* name;
        std::int32_t blendSource;
        bool again;
    } cases[] = {
        // A fresh application commits its pure result, then the blended one.
        {"a blended application", 100, false},
        // The same effects on the same source with another strength: the stored result is
        // blended anew.
        {"a re-blend of a stored result", 50, true},
    };
    // The index of the untouched picture; the re-blend names it as its package index to start from
    // the same source as the first case.
    const unsigned source = engine->GetCurrentIndex();
    for (const Case& c : cases) {
        // The previous case left its controller with the stop raised, so each case gets a fresh
        // one.
        progress = MakeSP<ProgressRecorder>();
        engine->SetProgressController(progress);
        const unsigned before = engine->GetCurrentIndex();
        const int blends = blender.Runs();
        EffectsSettings request = Request({EFFECT_A()}, false);
        request.package.blendSource = c.blendSource;
        if (c.again)
            request.package.packageIndex = source;
        const std::size_t closings = Closings().size();
        engine->ApplyEffect(request, {});
        ASSERT_TRUE(WaitForClosings(closings + 1)) << c.name;
        // Exactly one blend per case proves that the stop was raised, and raised once.
        ASSERT_EQ(blender.Runs(), blends + 1) << c.name;

        const bool stopped = Closings().back().reason == IDrawerEventHandler::REASON_APPLY_STOPPED;
        EXPECT_EQ(progress->Calls().back(), stopped ? "Notify 3" : "Notify 2") << c.name;
        if (stopped)
            EXPECT_EQ(engine->GetCurrentIndex(), before) << c.name << ": stopped, yet committed";
        else
            EXPECT_GT(engine->GetCurrentIndex(), before) << c.name << ": finished, yet empty";
    }
}

} // namespace
