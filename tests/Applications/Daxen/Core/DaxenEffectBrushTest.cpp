// The effect brush through the engine: effect requests apply to an accumulated picture through
// the painted selection (or a brush-sized square at the last point), and the stroke's end adds
// that picture as one step.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Applications/Daxen/Painters/RedShift.h"

namespace Kelvor {
namespace Testing {
namespace {

Daxen::EffectsSettings Request(const std::vector<std::string>& classIds)
{
    Daxen::EffectsSettings request;
    for (const std::string& classId : classIds)
        request.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(classId));
    return request;
}

// Counts the preview pictures the engine hands the host.
class TemporaryFrames : public RecordingDrawerHandler {
public:
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override { ++count; }
    std::atomic<int> count{0};
};

class DaxenEffectBrush : public PaintTest {
protected:
    void SetUp() override
    {
        Open(9, 0, Daxen::IDaxenBrush::INDEX_TEST);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&previews);
    }
    void TearDown() override
    {
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        engine.reset();
    }

    SP<Daxen::SettingsPainterEffectBrush> BrushTool(bool local = false, bool single = false)
    {
        const auto tool = Tool<Daxen::SettingsPainterEffectBrush>();
        tool->SetApplyLocal(local);
        tool->SetSingleEffect(single);
        return tool;
    }

    // A stroke through points, then one request per class id list, then the stroke's end.
    void Stroke(const SP<Daxen::SettingsPainterEffectBrush>& tool, const std::vector<Point>& points,
                const std::vector<std::vector<std::string>>& requests)
    {
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i)
            engine->Paint(points[i].first, points[i].second);
        for (const auto& request : requests)
            engine->Paint(Request(request), false);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    }

    RedShift shiftA{EFFECT_A(), 10};
    RedShift shiftB{EFFECT_B(), 20};
    TemporaryFrames previews;
};

// Without a painted pixel a request changes nothing, on an opaque picture as on one with alpha.
TEST_F(DaxenEffectBrush, NothingPaintedAppliesNothing)
{
    for (const bool single : {false, true}) {
        const unsigned step = engine->GetCurrentIndex();
        Stroke(BrushTool(false, single), {{NO_POINT, NO_POINT}}, {{EFFECT_A()}});
        EXPECT_EQ(previews.count.load(), 0) << single;
        EXPECT_TRUE(shiftA.Runs().empty()) << single;
        EXPECT_EQ(engine->GetCurrentIndex(), step) << single;
    }
}

TEST_F(DaxenEffectBrush, RequestsAccumulateIntoOneStep)
{
    const std::uint8_t red = engine->Pipette(20, 15).R();
    const unsigned step = engine->GetCurrentIndex();
    Stroke(BrushTool(false, true), {{20, 15}}, {{EFFECT_A()}, {EFFECT_A()}});
    ASSERT_EQ(shiftA.Runs().size(), 2u);
    EXPECT_EQ(shiftA.Runs()[1].firstRed, std::uint8_t(shiftA.Runs()[0].firstRed + 10));
    EXPECT_EQ(previews.count.load(), 2);
    EXPECT_EQ(engine->GetCurrentIndex(), step + 1);
    EXPECT_EQ(engine->Pipette(20, 15).R(), std::uint8_t(red + 20));
    engine->Undo();
    EXPECT_EQ(engine->Pipette(20, 15).R(), red);
}

// The segmentation answers a mask, no picture: such a request is refused, and the stroke keeps
// what the earlier ones painted.
TEST_F(DaxenEffectBrush, ARequestThatMakesNoPictureIsRefusedAndTheStrokeKeepsItsPicture)
{
    const std::uint8_t red = engine->Pipette(20, 15).R();
    engine->PaintInit(BrushTool(), nullptr);
    engine->PaintStart(20, 15);
    engine->Paint(Request({EFFECT_A()}), false);
    EXPECT_THROW(engine->Paint(Request({Proc::SettingsEffectSegmentation::CLASS_ID}), false),
                 Daxen::DaxenException);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_EQ(engine->Pipette(20, 15).R(), std::uint8_t(red + 10));
}

// In the common mode the effects run through the painted mask: what the brush never touched
// stays as it was, in the step and in every preview, whatever the effect does to its input.
TEST_F(DaxenEffectBrush, TheCommonModeChangesOnlyThePaintedPixels)
{
    const std::uint8_t painted = engine->Pipette(20, 15).R();
    const std::uint8_t unpainted = engine->Pipette(35, 3).R();
    Stroke(BrushTool(), {{20, 15}}, {{EFFECT_A()}, {EFFECT_A()}});
    ASSERT_EQ(shiftA.Runs().size(), 2u);
    EXPECT_EQ(engine->Pipette(20, 15).R(), std::uint8_t(painted + 20));
    EXPECT_EQ(engine->Pipette(35, 3).R(), unpainted);
}

// The square of a 9-pixel stamp at x = 1 is 3 pixels off the left edge: the effect sees the
// whole stamp's size, and only the visible 6 columns come back.
TEST_F(DaxenEffectBrush, LocalModePadsASquareOverTheEdge)
{
    std::vector<std::uint8_t> before;
    for (int x = 0; x < 8; ++x)
        before.push_back(engine->Pipette(x, 15).R());
    const std::uint8_t above = engine->Pipette(3, 10).R();
    Stroke(BrushTool(true, true), {{1, 15}}, {{EFFECT_A()}});
    ASSERT_EQ(shiftA.Runs().size(), 1u);
    EXPECT_EQ(shiftA.Runs()[0].width, 9);
    EXPECT_EQ(shiftA.Runs()[0].height, 9);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(engine->Pipette(x, 15).R(), std::uint8_t(before[x] + (x < 6 ? 10 : 0))) << x;
    EXPECT_EQ(engine->Pipette(3, 10).R(), above) << "above the square";
}

TEST_F(DaxenEffectBrush, LocalModeOutsideThePictureLeavesItAndStillPreviews)
{
    const std::uint8_t red = engine->Pipette(0, 0).R();
    engine->PaintInit(BrushTool(true, true), nullptr);
    engine->PaintStart(20, 15);
    // The last point, far outside: the square does not meet the picture.
    engine->Paint(500, 15);
    engine->Paint(Request({EFFECT_A()}), false);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_TRUE(shiftA.Runs().empty());
    EXPECT_EQ(previews.count.load(), 1);
    EXPECT_EQ(engine->Pipette(0, 0).R(), red);
}

TEST_F(DaxenEffectBrush, SingleEffectModeKeepsItsEffectWhileTheClassStays)
{
    Stroke(BrushTool(false, true), {{20, 15}},
           {{EFFECT_A()}, {EFFECT_A()}, {EFFECT_B()}, {EFFECT_B()}, {EFFECT_A()}});
    EXPECT_EQ(shiftA.Made(), 2);
    EXPECT_EQ(shiftB.Made(), 1);
}

TEST_F(DaxenEffectBrush, TheStepCarriesThePainterPackage)
{
    const auto tool = BrushTool();
    tool->SetPackageName("package");
    tool->SetPresetName("preset");
    tool->SetPackageIndex(0);
    tool->SetCurrentTool(Daxen::IToolsId::OBJECT_ERASE);
    Stroke(tool, {{20, 15}, {25, 15}}, {{EFFECT_A()}});
    const Daxen::EffectsSettingsPackage& package = engine->GetSettings(CURRENT).effects.package;
    EXPECT_EQ(package.packageName, "package");
    EXPECT_EQ(package.presetName, "preset");
    EXPECT_EQ(package.drawingTool, tool->GetDrawingToolName());
    EXPECT_EQ(package.packageIndex, 0u);
    EXPECT_EQ(package.GetCurrentToolID(), Daxen::IToolsId::OBJECT_ERASE);
    ASSERT_EQ(engine->GetSettings(CURRENT).effects.effects.size(), 1u);
}

} // namespace
} // namespace Testing
} // namespace Kelvor
