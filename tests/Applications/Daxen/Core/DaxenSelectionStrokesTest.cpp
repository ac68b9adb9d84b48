// Wand clicks and lasso outlines on a noisy picture whose selection an application carried into
// the next step, as in a long session: over unselected pixels they select them as one step;
// where every pixel they reach is selected already, or the outline is open, nothing is
// committed and PaintStop still answers true (false is kept for no stroke or a failed stop).
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

namespace Kelvor {
namespace Testing {
namespace {

class DaxenSelectionStrokes : public PaintTest {
protected:
    void SetUp() override
    {
        cv::Mat picture(HEIGHT, WIDTH, CV_8UC3);
        cv::theRNG().state = 7;
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
        cv::imwrite(m_image.utf8string(), picture);
        Open(5);
    }

    std::uint8_t At(int x, int y) const { return Mask().at<std::uint8_t>(y, x); }
};

TEST_F(DaxenSelectionStrokes, OverUnselectedPixelsTheySelectElsewhereTheyCommitNothing)
{
    const SP<const Daxen::ISettingsPainter> lasso = Tool<Daxen::SettingsPainterSelLasso>();
    const SP<const Daxen::ISettingsPainter> wand = Tool<Daxen::SettingsPainterSelWand>();
    // The left half selected, then carried into the step of an application.
    Stroke(lasso, {{0, 0}, {17, 0}, {17, 29}, {0, 29}, {0, 0}});
    const int selected = cv::countNonZero(Mask());
    ASSERT_GT(selected, 0);
    Daxen::EffectsSettings grey;
    const SP<Daxen::IEffectSettings> effect =
        Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectGrayscale::CLASS_ID);
    Proc::SettingsEffectGrayscale method;
    method.SetMethod(Proc::SettingsEffectGrayscale::Method(1));
    effect->SetEffectSettings(method);
    grey.effects.push_back(effect);
    const unsigned step = engine->GetCurrentIndex();
    engine->ApplyEffect(grey, {});
    ASSERT_EQ(engine->GetCurrentIndex(), step + 1);
    ASSERT_EQ(cv::countNonZero(Mask()), selected);

    const struct Case {
        const char* name;
        SP<const Daxen::ISettingsPainter> tool;
        std::vector<Point> points;
        Point probe;        // a pixel the stroke reaches
        bool probeSelected; // before the stroke
        bool selects;
    } cases[] = {
        {"an open outline around unselected pixels",
         lasso,
         {{22, 2}, {38, 2}, {38, 12}, {22, 12}},
         {30, 7},
         false,
         false},
        {"a wand click on unselected pixels", wand, {{30, 6}}, {30, 6}, false, true},
        {"a closed outline around unselected pixels",
         lasso,
         {{22, 18}, {38, 18}, {38, 27}, {22, 27}, {22, 18}},
         {30, 22},
         false,
         true},
        {"a wand click inside the selection", wand, {{8, 15}}, {8, 15}, true, false},
        {"a closed outline inside the selection",
         lasso,
         {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}},
         {6, 6},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned maskIndex = engine->GetCurrentMaskIndex();
        const cv::Mat before = Mask();
        ASSERT_EQ(At(c.probe.first, c.probe.second) != 0, c.probeSelected);
        Stroke(c.tool, c.points); // PaintStop answers true: checked there
        if (c.selects) {
            EXPECT_EQ(engine->GetCurrentMaskIndex(), maskIndex + 1);
            EXPECT_EQ(At(c.probe.first, c.probe.second), Daxen::IDaxenBrush::INDEX_DEFAULT);
            EXPECT_GT(cv::countNonZero(Mask()), cv::countNonZero(before));
        } else {
            EXPECT_EQ(engine->GetCurrentMaskIndex(), maskIndex);
            EXPECT_EQ(cv::countNonZero(Mask() != before), 0);
        }
    }
}

} // namespace
} // namespace Testing
} // namespace Kelvor
