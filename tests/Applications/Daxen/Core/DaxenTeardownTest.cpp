// Releasing the engine while its threads still work: a painter's worker inside the engine's
// synchronous application, and applications waiting for the history a host transaction holds.
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Bounded.h"

#include <gtest/gtest.h>

namespace Kelvor {
namespace Testing {
namespace {

using Mode = EffectScript::Mode;

class DaxenTeardown : public ApplyTest {};

TEST_F(DaxenTeardown, ADuringAStrokeReleasedEngineStopsThePaintersWorkerBeforeItsMembersGo)
{
    // The brush's alloy is EFFECT_A's; asking for EFFECT_B makes the painter's worker build a
    // new one through the engine's synchronous application, where the effect waits for a stop
    // and then fails, so that the failure is reported while the engine goes.
    lab.Register(EFFECT_A(), {Mode::ADD, 10});
    lab.Register(EFFECT_B(), {Mode::POLL_THEN_THROW, 0});
    Daxen::SettingsBrush brush;
    brush.size = 9;
    brush.index = Daxen::IDaxenBrush::INDEX_TEST;
    engine->SetBrush(brush);
    const auto tool = PaintTest::Tool<Daxen::SettingsPainterEffectBlenderWithBrush>();
    tool->CoreSettings().effects.effects.push_back(
        Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A()));
    tool->CoreSettings().effects.package.packageName = "blend";
    engine->PaintInit(tool, nullptr);
    engine->PaintStart(20, 15);
    Daxen::EffectsSettings other;
    other.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(EFFECT_B()));
    engine->Paint(other, false);
    ASSERT_TRUE(WaitFor([&] { return lab.Started() == 2; })) << "the worker runs EFFECT_B";

    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
    // The effect waits 20 s for a stop: a teardown that does not stop the painter's work first
    // waits that long, with the members the report reads already gone.
    FinishesWithin(
        "releasing the engine during the stroke", [&] { engine.reset(); },
        std::chrono::seconds(10));

    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].params.at(Daxen::IStatisticsEventHandler::KEY_FILE_NAME),
              m_image.utf8string());
}

TEST_F(DaxenTeardown, AnEngineReleasedInsideAHostTransactionClosesItAndStopsTheWaitingApplication)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    Daxen::IUndoTransactionManager& transactions = engine->GetTransactionManager();
    transactions.TransactionStart();
    // Waits for the history the host's transaction holds.
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});

    FinishesWithin("releasing the engine with the host's transaction open",
                   [&] { engine.reset(); });

    EXPECT_EQ(lab.Runs(), 0) << "the teardown stops what has not run yet";
    ASSERT_EQ(Closings().size(), 1u);
    EXPECT_EQ(Closings()[0].reason, Daxen::IDrawerEventHandler::REASON_APPLY_STOPPED);
    EXPECT_EQ(progress->Calls().back(), "Notify 3");
}

} // namespace
} // namespace Testing
} // namespace Kelvor
