// Handlers of a painter's preview frames that change the history, while the host's own
// transaction holds it: the stroke's end, the next stroke's start and a dropped stroke wait for
// the painter's worker, and the handler's change runs inside the host's transaction instead of
// waiting for it.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Bounded.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

const std::string PACKAGE = "Package P";

// A painter kind with a preview worker: its tool, and a request that makes it show a preview.
struct PainterKind {
    const char* name;
    std::function<SP<Daxen::ISettingsPainter>()> tool;
    // The effect the request names (the tool's own effect list differs from it).
    std::string effect;
};

template <class Settings>
SP<Daxen::ISettingsPainter> PackageTool()
{
    const SP<Settings> tool = PaintTest::Tool<Settings>();
    tool->SetPackageName(PACKAGE);
    return tool;
}

SP<Daxen::ISettingsPainter> BlendTool()
{
    const auto tool = PaintTest::Tool<Daxen::SettingsPainterEffectBlenderWithBrush>();
    Daxen::EffectsSettings& effects = tool->CoreSettings().effects;
    effects.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A()));
    effects.package.packageName = "blend";
    return tool;
}

const PainterKind KINDS[] = {
    {"EffectBlenderBrush", &BlendTool, EFFECT_B()},
    {"PackageOneInput", &PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>, EFFECT_A()},
    {"PackageTwoInput", &PackageTool<Daxen::SettingsPainterEffectsPackageTwoInput>, EFFECT_A()},
};

void PrintTo(const PainterKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class DaxenPreviewHandlers : public PaintTest {
protected:
    void SetUp() override
    {
        lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
        lab.Register(EFFECT_B(), {EffectScript::Mode::ADD, 20});
        lab.Register(EFFECT_C(), {EffectScript::Mode::ADD, 1});
        OpenWithStep();
    }
    void TearDown() override
    {
        if (engine)
            engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        engine.reset();
    }

    // A fresh engine whose history has one applied step over the opened picture; the preview
    // handler is registered.
    void OpenWithStep()
    {
        if (engine)
            engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        Open(9, 0, Daxen::IDaxenBrush::INDEX_TEST);
        engine->ApplyEffect(Applied(EFFECT_C()), {});
        ASSERT_EQ(engine->GetCurrentIndex(), 1u);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&previews);
    }

    // A synchronous application of one effect, of no package.
    static Daxen::EffectsSettings Applied(const std::string& classId)
    {
        Daxen::EffectsSettings request;
        request.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(classId));
        return request;
    }
    // A painter's request of the package.
    static Daxen::EffectsSettings Request(const std::string& classId, bool synchronous = true)
    {
        Daxen::EffectsSettings request = Applied(classId);
        request.package.packageName = PACKAGE;
        request.synchronous = synchronous;
        return request;
    }

    // The first preview runs change; later ones only count.
    void OnFirstPreview(std::function<void()> change)
    {
        previews.onTemporary = [this, change](const auto&) {
            if (shown++ == 0)
                change();
        };
    }

    Daxen::IUndoTransactionManager& Transactions() { return engine->GetTransactionManager(); }

    EffectLab lab;
    RecordingDrawerHandler previews;
    std::atomic<int> shown{0};
};

class DaxenPreviewHandlersOfEachKind : public DaxenPreviewHandlers,
                                       public ::testing::WithParamInterface<PainterKind> {};

// The handler's undo runs inside the host's transaction, before the stroke's commit: the
// commit lands on the step the undo left, and no redo is left over it.
TEST_P(DaxenPreviewHandlersOfEachKind, AStrokeInTheHostsTransactionEndsWhileItsPreviewUndoes)
{
    const PainterKind& kind = GetParam();
    std::atomic<int> undone{0};
    OnFirstPreview([&] {
        engine->Undo();
        ++undone;
    });
    bool stopped = false;
    FinishesWithin("the stroke inside the host's transaction", [&] {
        Transactions().TransactionStart();
        engine->PaintInit(kind.tool(), nullptr);
        engine->PaintStart(20, 15);
        engine->Paint(Request(kind.effect), false);
        stopped = engine->PaintStop(NO_POINT, NO_POINT, false);
        Transactions().TransactionCommit();
    });
    EXPECT_TRUE(stopped);
    ASSERT_GE(shown.load(), 1) << "no preview was shown";
    EXPECT_EQ(undone.load(), 1);
    EXPECT_FALSE(engine->IsRedoEnabled()) << "the stroke's commit came before the undo";
}

// A synchronous application asked for by the handler is one of the host transaction's
// changes: the rollback takes it back with the stroke.
TEST_P(DaxenPreviewHandlersOfEachKind, APreviewsApplicationInTheHostsTransactionIsOneOfItsChanges)
{
    const PainterKind& kind = GetParam();
    const Proc::Color before = engine->Pipette(20, 15);
    OnFirstPreview([&] { engine->ApplyEffect(Applied(EFFECT_C()), {}); });
    FinishesWithin("the stroke inside the host's transaction", [&] {
        Transactions().TransactionStart();
        engine->PaintInit(kind.tool(), nullptr);
        engine->PaintStart(20, 15);
        engine->Paint(Request(kind.effect), false);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        EXPECT_GT(engine->GetCurrentIndex(), 1u);
        Transactions().TransactionRollback();
    });
    ASSERT_GE(shown.load(), 1) << "no preview was shown";
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    const Proc::Color after = engine->Pipette(20, 15);
    EXPECT_EQ(std::make_tuple(after.R(), after.G(), after.B()),
              std::make_tuple(before.R(), before.G(), before.B()));
    const std::vector<std::string> runs = lab.Journal();
    EXPECT_EQ(std::count(runs.begin(), runs.end(), EFFECT_C()), 2)
        << "the handler's application ran";
}

INSTANTIATE_TEST_SUITE_P(Painters, DaxenPreviewHandlersOfEachKind, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<PainterKind>& info) {
                             return std::string(info.param.name);
                         });

// Every way a stroke ends waits for the effect blender's worker; inside the host's transaction
// none of them may keep the gate from the worker's handler.
TEST_F(DaxenPreviewHandlers, EveryEndOfAStrokeInTheHostsTransactionLetsItsPreviewUndo)
{
    const struct {
        const char* end;
        std::function<void(Daxen::IDaxen&)> call;
    } cases[] = {
        {"PaintStop",
         [](Daxen::IDaxen& e) { EXPECT_TRUE(e.PaintStop(NO_POINT, NO_POINT, false)); }},
        {"PaintStart of the next stroke", [](Daxen::IDaxen& e) { (void)e.PaintStart(5, 5); }},
        {"PaintStopWithoutSaving", [](Daxen::IDaxen& e) { e.PaintStopWithoutSaving(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        OpenWithStep();
        shown = 0;
        std::atomic<int> undone{0};
        OnFirstPreview([&] {
            engine->Undo();
            ++undone;
        });
        FinishesWithin(c.end, [&] {
            Transactions().TransactionStart();
            engine->PaintInit(BlendTool(), nullptr);
            engine->PaintStart(20, 15);
            engine->Paint(Request(EFFECT_B()), false);
            c.call(*engine);
            Transactions().TransactionCommit();
        });
        EXPECT_EQ(undone.load(), 1);
        engine->PaintStopWithoutSaving(true);
    }
}

// An effect paint handed to the apply threads holds the painter while it waits for the package's
// worker; the host's stroke command inside its transaction waits for the painter, and the
// worker's handler must not wait for the host's transaction meanwhile.
TEST_F(DaxenPreviewHandlers, AStrokeCommandWaitsForAnEffectPaintWhosePreviewUndoes)
{
    std::atomic<int> undone{0};
    OnFirstPreview([&] {
        engine->Undo();
        ++undone;
    });
    Daxen::EffectsSettings request = Request(EFFECT_A(), false);
    request.package.packageName =
        Daxen::IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    FinishesWithin("a stroke step beside the effect paint", [&] {
        Transactions().TransactionStart();
        engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
        engine->PaintStart(20, 15);
        engine->Paint(request, false);
        ASSERT_TRUE(WaitFor([&] { return shown.load() >= 1; }));
        (void)engine->Paint(25, 15);
        EXPECT_EQ(undone.load(), 1);
        engine->PaintStopWithoutSaving(true);
        Transactions().TransactionCommit();
    });
}

} // namespace
} // namespace Testing
} // namespace Kelvor
