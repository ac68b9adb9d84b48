// The colour brush through the engine: a stroke bakes its colour into the picture as one
// undoable step without effects, leaving the selection alone.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Platform/Proc/DataVideo.h"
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
    EXPECT_EQ(engine->Pipette(36, 26), RED) << "the selection is where the stroke starts from";
    EXPECT_EQ(cv::countNonZero(Mask() != selection), 0) << "the selection stays";

    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), step);
    EXPECT_EQ(engine->Pipette(20, 10), under);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), maskIndex);
    EXPECT_EQ(cv::countNonZero(Mask() != selection), 0);
}

// The stroke's weights start from the selection, or from the starting mask when one is given:
// the picture shown during the stroke is the one its commit adds.
TEST_F(DaxenColorBrush, WeightsStartFromTheSelectionOrStartingMaskAndThePreviewIsTheCommit)
{
    for (const bool startingMask : {false, true}) {
        SCOPED_TRACE(startingMask ? "starting mask" : "selection");
        OpenFull();
        SP<Proc::IDataVideo> start;
        if (startingMask) {
            start = engine->CreateEmptyMask();
            Proc::PlaneView plane = start->GetPlane(0);
            for (int y = 20; y < 28; ++y)
                for (int x = 30; x < 38; ++x)
                    plane.GetOffsetPtr(x, y)[0] = 255;
        } else {
            Stroke(Tool<Daxen::SettingsPainterSelLasso>(),
                   {{30, 20}, {38, 20}, {38, 28}, {30, 20}});
        }
        engine->PaintInit(RedBrush(), start);
        engine->PaintStart(10, 10);
        engine->Paint(20, 10);
        const SP<Proc::IDataVideo> shown = engine->GetVideo();
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        ASSERT_EQ(shown->GetPixelFormat(), PIX_FMT_ARGB);
        const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*shown).GetPlane(0);
        for (const Point& p : {Point{36, 26}, Point{15, 10}, Point{20, 5}}) {
            SCOPED_TRACE(::testing::Message() << p.first << "," << p.second);
            const std::uint8_t* argb = plane.GetOffsetPtr(0, p.second) + 4 * p.first;
            const Proc::Color committed = engine->Pipette(p.first, p.second);
            EXPECT_EQ(argb[1], committed.R());
            EXPECT_EQ(argb[2], committed.G());
            EXPECT_EQ(argb[3], committed.B());
        }
        EXPECT_EQ(engine->Pipette(36, 26), RED);
        EXPECT_EQ(engine->Pipette(15, 10), RED);
        EXPECT_NE(engine->Pipette(20, 5), RED);
    }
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
