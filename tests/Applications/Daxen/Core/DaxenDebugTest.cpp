// The debug console: the slider sets the value the button resets the mask history to, the other
// controls do nothing, and a failing control is one core event without a name.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDebug.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// The engine is declared before debug because members initialise in that order, and debug refers
// to an object that the engine hands out. A swap would call GetDebug on an engine not yet made.
class DaxenDebug : public EngineTest {
protected:
    DaxenDebug() : engine(Create()), debug(engine->GetDebug()) {}

    const SP<IDaxen> engine;
    IDebug& debug;
};

TEST_F(DaxenDebug, TheSliderSetsTheValueTheEngineHolds)
{
    // Held by reference on purpose, so that value watches the storage the getter answers from. It
    // still reads 0 after the slider went to 7, and follows only when GetDebugInfo is called
    // again.
    const std::int32_t& value = debug.GetDebugInfo();
    EXPECT_EQ(value, 0);
    debug.SliderValueChange(7, "any name");
    EXPECT_EQ(value, 0) << "the answer is a copy: another thread may set the value meanwhile";
    EXPECT_EQ(debug.GetDebugInfo(), 7);
    debug.SliderValueChange(-3, "");
    EXPECT_EQ(debug.GetDebugInfo(), -3);
    EXPECT_EQ(&debug.GetDebugInfo(), &value) << "one answer for the calling thread, renewed";
    EXPECT_EQ(value, -3);
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenDebug, PressesAndReleasesDoNothing)
{
    debug.SliderValueChange(99, "slider");
    // Read after the slider call, so that the comparison below covers just the four presses and
    // releases.
    const int drawerEvents = drawer.Events();
    debug.ButtonPress("button");
    debug.ButtonRelease("button");
    debug.SliderPress("slider");
    debug.SliderRelease("slider");

    EXPECT_EQ(debug.GetDebugInfo(), 99);
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(drawer.Events(), drawerEvents);
    EXPECT_TRUE(core.ThrowEvents().empty()) << "99 is not a mask entry, and nothing read it";
}

// A step added with a mask has one mask entry; painting, which adds more, comes later.
TEST_F(DaxenDebug, TheButtonResetsTheMaskHistoryToTheSlidersEntry)
{
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT),
                FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 255), MaskInfo());
    ASSERT_TRUE(engine->GetMask(0xFFFFFFFF));
    const int drawerEvents = drawer.Events();

    debug.SliderValueChange(0, "slider");
    debug.ButtonClick("button");
    EXPECT_TRUE(core.ThrowEvents().empty()) << "the entry it stands at";
    EXPECT_TRUE(engine->GetMask(0xFFFFFFFF));
    EXPECT_EQ(drawer.Events(), drawerEvents);

    // Entries count from 0, so with one entry the value 1 is already one past the end, which the
    // message words as entry 1 of 1.
    debug.SliderValueChange(1, "slider");
    debug.ButtonClick("button");
    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_NE(core.ThrowEvents().front().description.find("no entry 1 of 1"), std::string::npos)
        << core.ThrowEvents().front().description;
}

TEST_F(DaxenDebug, AFailingControlIsOneEventWithoutANameAndReturns)
{
    debug.SliderValueChange(99, "slider");
    EXPECT_NO_THROW(debug.ButtonClick("button"));

    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown.front().action, "");
    EXPECT_TRUE(thrown.front().params.empty());
    EXPECT_NE(thrown.front().description.find("no entry 99"), std::string::npos)
        << thrown.front().description;
    EXPECT_EQ(debug.GetDebugInfo(), 99);
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
}

TEST_F(DaxenDebug, TheButtonWaitsForARunningApplicationAndResetsItsStep)
{
    EffectLab lab;
    // The gated effect stays inside the application until lab.gate opens, which gives the click a
    // running application to meet.
    lab.Register(EFFECT_A(), {EffectScript::Mode::GATE, 1});
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT),
                FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 255), MaskInfo());
    EffectsSettings request;
    request.effects.push_back(IEffectSettings::CreateEffectSettings(EFFECT_A()));
    // The call has to return while the effect is held, since this same thread opens the gate
    // further down.
    request.synchronous = false;
    engine->ApplyEffect(request, {});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    // The click blocks, so it gets a thread of its own. A slow machine cannot fail the check that
    // follows, because a click that waits properly cannot finish before the gate opens.
    auto clicked = std::async(std::launch::async, [&] { debug.ButtonClick("button"); });
    EXPECT_EQ(clicked.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the reset went ahead of the running application";
    lab.gate.Open();
    ASSERT_EQ(clicked.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The slider was never moved, so the click asks for entry 0, which the applied step has.
    EXPECT_TRUE(core.ThrowEvents().empty());
    // Step 0 is the new session, 1 the added picture and 2 the application; the reset itself adds
    // no step.
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
}

} // namespace
