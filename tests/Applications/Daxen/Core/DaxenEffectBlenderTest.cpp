// The effect-blender brush and eraser through the engine: the painted mask shows the alloy at
// the request's strength, previews come from the painter's worker, one job for a burst of
// requests, and a stroke's end commits the alloy, the blend and the mask as one undo step.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Applications/Daxen/Painters/RedShift.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/WaitFor.h"

namespace Kelvor {
namespace Testing {
namespace {

class TemporaryFrames : public RecordingDrawerHandler {
public:
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override { ++count; }
    std::atomic<int> count{0};
};

Daxen::EffectsSettings Request(const std::string& classId, std::int32_t blendSource = 0)
{
    Daxen::EffectsSettings request;
    request.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(classId));
    request.package.blendSource = blendSource;
    return request;
}

class DaxenEffectBlender : public PaintTest {
protected:
    void SetUp() override { OpenEngine(); }
    void TearDown() override
    {
        if (engine)
            CloseEngine();
    }
    void OpenEngine()
    {
        Open(9, 0, Daxen::IDaxenBrush::INDEX_TEST);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&previews);
    }
    void CloseEngine()
    {
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        engine.reset();
    }

    // The tool of the package "blend" that blends in the red shift of EFFECT_A.
    template <class Settings = Daxen::SettingsPainterEffectBlenderWithBrush>
    static SP<Settings> BlendTool()
    {
        const auto tool = Tool<Settings>();
        Daxen::EffectsSettings& effects = tool->CoreSettings().effects;
        effects.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A()));
        effects.package.packageName = "blend";
        return tool;
    }

    // PaintInit and PaintStart at point.
    void Begin(const SP<const Daxen::ISettingsPainter>& tool, Point point)
    {
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(point.first, point.second);
    }
    void End() { EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false)); }

    RedShift shiftA{EFFECT_A(), 10};
    RedShift shiftB{EFFECT_B(), 30};
    TemporaryFrames previews;
};

// Blend source v shows the alloy at opacity (255 - v) modulo 256.
TEST_F(DaxenEffectBlender, TheBlendSourceSetsTheStrength)
{
    const struct {
        std::int32_t blendSource;
        int shown;
    } cases[] = {{0, 10}, {255, 0}, {256, 10}};
    for (const auto& c : cases) {
        CloseEngine();
        OpenEngine();
        const std::uint8_t red = engine->Pipette(20, 15).R();
        const std::uint8_t aside = engine->Pipette(2, 2).R();
        Begin(BlendTool(), {20, 15});
        engine->Paint(Request(EFFECT_A(), c.blendSource), false);
        End();
        EXPECT_EQ(engine->Pipette(20, 15).R(), std::uint8_t(red + c.shown)) << c.blendSource;
        EXPECT_EQ(engine->Pipette(2, 2).R(), aside) << "outside the mask";
    }
}

TEST_F(DaxenEffectBlender, AFirstStrokeCommitsTheAlloyTheBlendAndTheMaskAsOneStep)
{
    const unsigned start = engine->GetCurrentIndex();
    const std::uint8_t red = engine->Pipette(20, 15).R();
    Begin(BlendTool(), {20, 15});
    engine->Paint(Request(EFFECT_A(), 0), false);
    End();
    ASSERT_EQ(engine->GetCurrentIndex(), start + 2);
    const Daxen::EffectsSettingsPackage& alloy = engine->GetSettings(start + 1).effects.package;
    EXPECT_EQ(alloy.effectIndex, start + 1);
    EXPECT_EQ(alloy.blendSource, 0);
    const Daxen::EffectsSettingsPackage& result = engine->GetSettings(CURRENT).effects.package;
    EXPECT_EQ(result.effectIndex, start + 1);
    EXPECT_EQ(result.packageIndex, start);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 20), 255);
    EXPECT_EQ(shiftA.Runs().size(), 1u);

    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), start);
    EXPECT_EQ(engine->Pipette(20, 15).R(), red);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 20), 0);
}

// The same tool, package, preset and effects again: the alloy step is reused, and the second
// stroke adds only its blend and its mask.
TEST_F(DaxenEffectBlender, ALaterStrokeReusesTheAlloyOfTheHistory)
{
    const unsigned start = engine->GetCurrentIndex();
    const std::uint8_t red = engine->Pipette(10, 10).R();
    const auto tool = BlendTool();
    Begin(tool, {20, 15});
    End();
    Begin(tool, {10, 10});
    engine->Paint(Request(EFFECT_A(), 128), false);
    End();
    EXPECT_EQ(shiftA.Runs().size(), 1u);
    ASSERT_EQ(engine->GetCurrentIndex(), start + 3);
    const Daxen::EffectsSettingsPackage& result = engine->GetSettings(CURRENT).effects.package;
    EXPECT_EQ(result.effectIndex, start + 1);
    EXPECT_EQ(result.blendSource, 128);
    EXPECT_EQ(result.packageIndex, start);
    // Both strokes' pixels at the second stroke's strength, over the package's first picture.
    EXPECT_NEAR(engine->Pipette(10, 10).R(), red + 5, 1);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 20), 255);
    EXPECT_EQ(Mask().at<std::uint8_t>(10, 10), 255);
}

// A step whose record names the tool's package at steps of another size (a host's own step
// with a copied record, or a commit of another thread between a stroke's start and its reading
// of the package) is not gone on with: the stroke starts a package of its own picture.
TEST_F(DaxenEffectBlender, APackageOfAnotherSizeIsNotGoneOn)
{
    const auto tool = BlendTool();
    Begin(tool, {20, 15});
    End();
    const unsigned added = engine->GetCurrentIndex() + 1;
    engine->Add(engine->GetSettings(CURRENT), FilledFrame(PIX_FMT_BGRA, 17, 11, 90), nullptr,
                Daxen::MaskInfo());
    ASSERT_EQ(engine->GetCurrentIndex(), added);

    Begin(tool, {5, 5});
    engine->PaintInvert();
    End();
    const Daxen::EffectsSettingsPackage& result = engine->GetSettings(CURRENT).effects.package;
    EXPECT_EQ(result.packageIndex, added);
    const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetFrameInfo().width, 17);
    EXPECT_EQ(picture->GetFrameInfo().height, 11);
    EXPECT_EQ(Mask().cols, 17);
}

// Ten strength changes while a job runs make one further job; the commit takes the last.
TEST_F(DaxenEffectBlender, ABurstOfRequestsMakesOneJob)
{
    Gate gate;
    shiftB.HoldAt(&gate);
    Begin(BlendTool(), {20, 15});
    engine->Paint(Request(EFFECT_B(), 0), false);
    ASSERT_TRUE(gate.WaitForArrivals(1));
    for (std::int32_t blendSource = 1; blendSource <= 10; ++blendSource)
        engine->Paint(Request(EFFECT_B(), blendSource), false);
    gate.Open();
    End();
    EXPECT_EQ(previews.count.load(), 2);
    EXPECT_EQ(shiftB.Runs().size(), 1u);
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.blendSource, 10);
}

// A failed rebuild is logged and retried by the next job, so that the alloy the stroke commits
// is that of its effects.
TEST_F(DaxenEffectBlender, AFailedJobIsLoggedAndTheNextRebuilds)
{
    // The capture changes the log flags the engine's threads read: it outlives the engine.
    CloseEngine();
    WarningLog warnings("EffectBlenderBase.cpp");
    OpenEngine();
    const std::uint8_t red = engine->Pipette(20, 15).R();
    Begin(BlendTool(), {20, 15});
    shiftB.FailNext();
    engine->Paint(Request(EFFECT_B(), 0), false);
    ASSERT_TRUE(WaitFor([&] { return !warnings.Lines().empty(); }));
    EXPECT_NE(warnings.Lines().front().find("Thread exception"), std::string::npos);
    engine->Paint(Request(EFFECT_B(), 1), false);
    End();
    EXPECT_EQ(previews.count.load(), 1);
    // The failed run raised before its journal entry: this is the retry.
    EXPECT_EQ(shiftB.Runs().size(), 1u);
    EXPECT_NEAR(engine->Pipette(20, 15).R(), red + 30, 1);
    CloseEngine();
}

TEST_F(DaxenEffectBlender, TheEraserLowersTheMask)
{
    Begin(BlendTool(), {10, 15});
    engine->Paint(30, 15);
    End();
    const Proc::CropInfo brushed = MaskRect();
    ASSERT_FALSE(brushed.IsEmpty());
    const unsigned step = engine->GetCurrentIndex();

    const auto eraser = BlendTool<Daxen::SettingsPainterEffectBlenderWithErase>();
    // Over an empty part of the mask the eraser changes nothing, and commits nothing.
    engine->PaintInit(eraser, nullptr);
    EXPECT_FALSE(engine->PaintStart(5, 28).video);
    End();
    EXPECT_EQ(engine->GetCurrentIndex(), step);

    Begin(eraser, {20, 15});
    End();
    EXPECT_EQ(engine->GetCurrentIndex(), step + 1);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 20), 0);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 11), 255);
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 29), 255);
    EXPECT_EQ(MaskRect(), brushed);
}

// A stroke dropped while its preview job runs: the job ends before any part of the painter goes,
// the tool's own part first (a race report under ThreadSanitizer, where it did not).
TEST_F(DaxenEffectBlender, AStrokeDroppedDuringItsPreviewJobEndsTheJobFirst)
{
    // A mask for the eraser to take from.
    Begin(BlendTool(), {10, 15});
    engine->Paint(30, 15);
    End();
    const SP<const Daxen::ISettingsPainter> tools[] = {
        BlendTool(), BlendTool<Daxen::SettingsPainterEffectBlenderWithErase>()};
    for (const auto& tool : tools) {
        const int before = previews.count.load();
        Begin(tool, {20, 15});
        engine->Paint(Request(EFFECT_B(), 0), false);
        engine->PaintStopWithoutSaving(true);
        // The job posted before the stop ran to its preview.
        EXPECT_EQ(previews.count.load(), before + 1);
    }
}

// A handler of the preview frames may run history commands on the painter's worker: the
// stroke's end does not hold the history while it waits for that worker.
TEST_F(DaxenEffectBlender, AStrokeEndsWhileAPreviewHandlerUndoes)
{
    Begin(BlendTool(), {10, 15});
    End();
    const unsigned step = engine->GetCurrentIndex();
    RecordingDrawerHandler undoing;
    std::atomic<int> undone{0};
    undoing.onTemporary = [&](const Daxen::IDrawerEventHandler::DrawerEventFrameTemporary&) {
        engine->Undo();
        ++undone;
    };
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&undoing);
    Begin(BlendTool(), {20, 15});
    engine->Paint(Request(EFFECT_B(), 0), false);
    FinishesWithin("the stroke's end", [&] { End(); });
    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&undoing);
    EXPECT_EQ(undone.load(), 1);
    // The undo went first, then the stroke's step was committed after it.
    EXPECT_EQ(engine->GetCurrentIndex(), step);
}

// The segmentation answers a mask, no picture: a stroke of it has no alloy to show, so its end
// fails as a failed stroke does and commits nothing.
TEST_F(DaxenEffectBlender, AStrokeOfEffectsThatMakeNoPictureFailsAndCommitsNothing)
{
    RecordingCoreHandler core;
    engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&core);
    const unsigned step = engine->GetCurrentIndex();
    Begin(BlendTool(), {20, 15});
    engine->Paint(Request(Proc::SettingsEffectSegmentation::CLASS_ID), false);
    EXPECT_FALSE(engine->PaintStop(NO_POINT, NO_POINT, false));
    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
    EXPECT_EQ(engine->GetCurrentIndex(), step);
    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_NE(core.ThrowEvents().front().description.find("no picture"), std::string::npos)
        << core.ThrowEvents().front().description;
}

// Started without a point, the painter paints nothing, computes no alloy and commits nothing.
TEST_F(DaxenEffectBlender, AStrokeWithoutAPointPaintsNothing)
{
    const unsigned step = engine->GetCurrentIndex();
    Begin(BlendTool(), {NO_POINT, NO_POINT});
    EXPECT_FALSE(engine->Paint(20, 15).video);
    engine->Paint(Request(EFFECT_A(), 3), false);
    End();
    EXPECT_EQ(engine->GetCurrentIndex(), step);
    EXPECT_TRUE(shiftA.Runs().empty());
    EXPECT_EQ(previews.count.load(), 0);
}

} // namespace
} // namespace Testing
} // namespace Kelvor
