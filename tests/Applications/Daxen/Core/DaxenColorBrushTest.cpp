// The colour brush through the engine: a stroke bakes its colour into the picture as one
// undoable step without effects, leaving the selection alone.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

namespace Kelvor {
namespace Testing {
namespace {

const Proc::Color RED(255, 0, 0, 255);

class DaxenColorBrush : public PaintTest {
protected:
    // A brush of full weight in its core, so the core takes the colour itself.
    void OpenFull(std::uint32_t size = 5) { Open(size, 0, Daxen::IDaxenBrush::INDEX_TEST); }

    // Paints red through the stroke's weights.
    static SP<Daxen::SettingsPainterColorBrush> RedBrush()
    {
        SP<Daxen::SettingsPainterColorBrush> tool = Tool<Daxen::SettingsPainterColorBrush>();
        tool->SetBlenderInitializer(Daxen::Blender::IBlender::Initializer(
            Daxen::Blender::IBlender::Initializer::MASK_TYPE_FRAME, RED, true));
        return tool;
    }
};

TEST_F(DaxenColorBrush, AStrokeAddsOneStepOfThePictureWithTheColourBlendedIn)
{
    OpenFull();
    // A selection elsewhere: the colour does not go there, and the selection stays as it was.
    Stroke(Tool<Daxen::SettingsPainterSelLasso>(), {{30, 20}, {38, 20}, {38, 28}, {30, 20}});
    const cv::Mat selection = Mask();
    const unsigned maskIndex = engine->GetCurrentMaskIndex();
    const unsigned step = engine->GetCurrentIndex();
    const Proc::Color under = engine->Pipette(20, 10);
    const Proc::Color aside = engine->Pipette(20, 5);
    ASSERT_NE(under, RED);

    Stroke(RedBrush(), {{10, 10}, {30, 10}});

    EXPECT_EQ(engine->GetCurrentIndex(), step + 1);
    EXPECT_TRUE(engine->GetSettings(CURRENT).effects.effects.empty());
    for (const int x : {10, 20, 30})
        EXPECT_EQ(engine->Pipette(x, 10), RED) << "x " << x;
    EXPECT_EQ(engine->Pipette(20, 5), aside) << "outside the stroke";
    EXPECT_NE(engine->Pipette(36, 26), RED) << "inside the selection";
    EXPECT_EQ(cv::countNonZero(Mask() != selection), 0) << "the selection stays";

    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), step);
    EXPECT_EQ(engine->Pipette(20, 10), under);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), maskIndex);
    EXPECT_EQ(cv::countNonZero(Mask() != selection), 0);
}

TEST_F(DaxenColorBrush, AStrokeThatChangesNothingAddsNoStep)
{
    struct Case {
        const char* name;
        cv::Mat alpha;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"outside the picture", cv::Mat(), {{-20, -20}, {-30, -20}}},
        {"over transparent pixels", cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1), {{10, 10}, {30, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.alpha.empty())
            UseAlphaPicture(c.alpha);
        OpenFull();
        const unsigned step = engine->GetCurrentIndex();
        Stroke(RedBrush(), c.points);
        EXPECT_EQ(engine->GetCurrentIndex(), step);
        EXPECT_FALSE(engine->IsUndoEnabled());
    }
}

} // namespace
} // namespace Testing
} // namespace Kelvor
