// The host's handler lists on the engine: registration rules, order, changes made during a
// delivery, and the core events of the engine's workers.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IDebug.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Gives each test a new engine and two ways to make it deliver one event, one for each handler
// list. The tests read the recorders right after raising, so they count on delivery within the
// call.
class DaxenEvents : public EngineTest {
protected:
    DaxenEvents() : engine(Create()), registrator(engine->GetEventHandlerRegistrator()) {}

    // One core error event: the debug button resets the mask history to an entry it lacks.
    void RaiseThrowEvent()
    {
        // The slider value must be set before the click, as it picks the entry the button resets
        // to.
        engine->GetDebug().SliderValueChange(99, "slider");
        engine->GetDebug().ButtonClick("button");
    }

    // One history step, which every drawer handler hears of.
    void RaiseFrameEvent()
    {
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT), nullptr, MaskInfo());
    }

    // Must stay declared before registrator: members are initialised in declaration order, and the
    // reference is taken from this engine.
    const SP<IDaxen> engine;
    IDaxenEventHandlerRegistrator& registrator;
};

TEST_F(DaxenEvents, ACoreHandlerRegisteredTwiceHearsOnceAndOneUnregistrationRemovesIt)
{
    // The engine already reports to core when Create returns, so this is the second registration.
    registrator.RegisterCoreEventHandler(&core);
    RaiseThrowEvent();
    EXPECT_EQ(core.ThrowEvents().size(), 1u);

    registrator.UnregisterCoreEventHandler(&core);
    RaiseThrowEvent();
    // Still 1: had the list counted registrations, one would be left and this would be 2.
    EXPECT_EQ(core.ThrowEvents().size(), 1u);
}

TEST_F(DaxenEvents, NullAndUnknownHandlersChangeNothing)
{
    RecordingCoreHandler unknown;
    RecordingDrawerHandler unknownDrawer;
    // A null kept in a list would be called by the deliveries raised below.
    registrator.RegisterCoreEventHandler(nullptr);
    registrator.UnregisterCoreEventHandler(nullptr);
    registrator.UnregisterCoreEventHandler(&unknown);
    registrator.RegisterDrawerEventHandler(nullptr);
    registrator.UnregisterDrawerEventHandler(nullptr);
    registrator.UnregisterDrawerEventHandler(&unknownDrawer);

    RaiseThrowEvent();
    RaiseFrameEvent();
    // The handlers registered from the start are still heard exactly once, so removing null or a
    // stranger took nobody else out.
    EXPECT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_EQ(drawer.Frames().size(), 1u);
    EXPECT_TRUE(unknown.ThrowEvents().empty());
    EXPECT_EQ(unknownDrawer.Events(), 0);
}

TEST_F(DaxenEvents, ChangesMadeByAHandlerDuringADeliveryCountFromTheNextOne)
{
    RecordingCoreHandler second;
    RecordingCoreHandler third;
    registrator.RegisterCoreEventHandler(&second);
    std::vector<std::string> order;
    // In the first delivery core runs first, removes second and adds third, yet the event still
    // goes to second and not to third. The next delivery goes to core and third. The callback then
    // runs again, but removing an absent handler and adding a present one change nothing.
    core.onThrow = [&](const ICoreEventHandler::ThrowEvent&) {
        order.push_back("first");
        registrator.UnregisterCoreEventHandler(&second);
        registrator.RegisterCoreEventHandler(&third);
    };
    second.onThrow = [&](const ICoreEventHandler::ThrowEvent&) { order.push_back("second"); };

    RaiseThrowEvent();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(second.ThrowEvents().size(), 1u) << "still hears the event it was removed in";
    EXPECT_TRUE(third.ThrowEvents().empty()) << "added during the event";

    RaiseThrowEvent();
    EXPECT_EQ(second.ThrowEvents().size(), 1u);
    EXPECT_EQ(third.ThrowEvents().size(), 1u);
    EXPECT_EQ(core.ThrowEvents().size(), 2u);
    // core outlives this test body, while the callback refers to its locals, so it is cleared
    // here. third is still registered and must also leave before it is destroyed; second was
    // removed by the callback.
    core.onThrow = nullptr;
    registrator.UnregisterCoreEventHandler(&third);
}

TEST_F(DaxenEvents, TheDrawerListKeepsTheSameRules)
{
    RecordingDrawerHandler second;
    registrator.RegisterDrawerEventHandler(&drawer);
    registrator.RegisterDrawerEventHandler(&second);
    // Runs while second is still due to hear the same event, so second ends with one frame from
    // this delivery and none from the next.
    drawer.onFrame = [&](const IDrawerEventHandler::DrawerEventFrame&) {
        registrator.UnregisterDrawerEventHandler(&second);
    };

    RaiseFrameEvent();
    EXPECT_EQ(drawer.Frames().size(), 1u) << "registered twice, heard once";
    EXPECT_EQ(second.Frames().size(), 1u);

    // Cleared because the callback refers to the local second, which drawer outlives.
    drawer.onFrame = nullptr;
    RaiseFrameEvent();
    EXPECT_EQ(drawer.Frames().size(), 2u);
    EXPECT_EQ(second.Frames().size(), 1u);

    registrator.UnregisterDrawerEventHandler(&drawer);
    RaiseFrameEvent();
    // One removal was enough in spite of two registrations, so the count stays at 2 after the
    // third step.
    EXPECT_EQ(drawer.Frames().size(), 2u);
}

TEST_F(DaxenEvents, OneTimeStatisticsReachTheInitializersHandler)
{
    const std::map<std::string, std::string> params{{"KEY", "value"}};
    engine->GetTrackerEngine().TrackOnce("EVENT", params);

    const auto events = statistics.Events();
    // An ASSERT, because back() on an empty container is undefined. Only the last event is
    // compared, so earlier statistics of the engine do not disturb the test.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "EVENT");
    EXPECT_EQ(events.back().params, params);
    EXPECT_TRUE(events.back().once);
}

} // namespace
