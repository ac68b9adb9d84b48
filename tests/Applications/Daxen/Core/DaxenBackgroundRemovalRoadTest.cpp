// A background removal as a host makes it, end to end on the real effects: an object mark and a
// background mark segment the picture, a refine stroke is matted on the engine's painter
// worker, and the removal cuts the object out over a colour background as a foreground item.
#include "Applications/Daxen/CoreSettings/BackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/RemoveBackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/WaitFor.h"

namespace Kelvor {
namespace Testing {
namespace {

using Daxen::IDaxenBrush;

const cv::Rect OBJECT(12, 8, 16, 14);

class DaxenBackgroundRemovalRoad : public PaintTest {
protected:
    void SetUp() override
    {
        cv::Mat picture(HEIGHT, WIDTH, CV_8UC3, cv::Scalar(30, 40, 20));
        picture(OBJECT).setTo(cv::Scalar(200, 210, 230));
        cv::imwrite(m_image.utf8string(), picture);
        Open();
    }
    // The painter worker may still be delivering to the handlers: the engine goes first.
    void TearDown() override { engine = nullptr; }

    void Mark(int index, const SP<const Daxen::ISettingsPainter>& tool,
              const std::vector<Point>& points)
    {
        Daxen::SettingsBrush brush;
        brush.size = 3;
        brush.index = index;
        engine->SetBrush(brush);
        Stroke(tool, points);
    }

    bool Selected(int x, int y) const
    {
        const std::uint8_t value = Mask().at<std::uint8_t>(y, x);
        return value != 0 && value != IDaxenBrush::INDEX_SELECT_BACKGROUND;
    }
};

TEST_F(DaxenBackgroundRemovalRoad, MarksSegmentARefineStrokeIsMattedAndTheObjectIsCutOut)
{
    Mark(IDaxenBrush::INDEX_SELECT_FOREGROUND,
         Tool<Daxen::SettingsPainterSelBrushForegroundRemoveBackground>(), {{18, 14}, {22, 14}});
    Mark(IDaxenBrush::INDEX_SELECT_BACKGROUND,
         Tool<Daxen::SettingsPainterSelBrushBackgroundRemoveBackground>(),
         {{2, 2}, {37, 2}, {37, 27}, {2, 27}});
    // The segmentation grew the object from its mark to the whole square, and no further.
    EXPECT_TRUE(Selected(OBJECT.x + 1, OBJECT.y + 1));
    EXPECT_TRUE(Selected(OBJECT.x + OBJECT.width - 2, OBJECT.y + OBJECT.height - 2));
    EXPECT_FALSE(Selected(5, 25));
    EXPECT_FALSE(Selected(OBJECT.x - 3, OBJECT.y + 5));

    const unsigned before = engine->GetCurrentMaskIndex();
    Mark(IDaxenBrush::INDEX_SELECT_REFINE_EDGE,
         Tool<Daxen::SettingsPainterSelBrushRefineRemoveBackground>(),
         {{OBJECT.x, OBJECT.y + 4}, {OBJECT.x, OBJECT.y + 9}});
    ASSERT_TRUE(WaitFor([&] { return engine->GetCurrentMaskIndex() != before; }))
        << "the refine stroke was not committed";
    EXPECT_TRUE(core.ThrowEvents().empty());

    const unsigned step = engine->GetCurrentIndex();
    Proc::SettingsEffectRemoveBackground removal;
    const SP<Daxen::RemoveBackgroundSettings> effect = MakeSP<Daxen::RemoveBackgroundSettings>();
    effect->SetEffectSettings(removal);
    Daxen::SettingsCore request;
    request.effects.effects.push_back(effect);
    const SP<Daxen::BackgroundSettings> background = MakeSP<Daxen::BackgroundSettings>();
    background->color = Proc::Color(255, 255, 255, 255);
    request.background = background;
    engine->ApplyEffect(request, {});

    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_EQ(engine->GetCurrentIndex(), step + 1);
    const std::vector<Daxen::ShapeInfo> items = engine->GetShapeItems(Daxen::ShapeType::FOREGROUND);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(engine->GetVideoRenderable());
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), step);
}

} // namespace
} // namespace Testing
} // namespace Kelvor
