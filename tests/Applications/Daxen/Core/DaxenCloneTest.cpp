// The clone stamp through the engine: a stroke paints the picture shifted by the tool's offset
// and commits it as one undoable step of the object-erase tool.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

class DaxenClone : public PaintTest {};

TEST_F(DaxenClone, AStrokeCommitsTheShiftedPicture)
{
    Open(3, 0, Daxen::IDaxenBrush::INDEX_TEST);
    const auto tool = Tool<Daxen::SettingsPainterClone>();
    tool->SetOffsetX(-6);
    tool->SetOffsetY(2);
    tool->SetOpacity(100);
    const unsigned step = engine->GetCurrentIndex();
    const Proc::Color source = engine->Pipette(16, 13);
    const Proc::Color under = engine->Pipette(10, 15);
    ASSERT_NE(source, under);

    const auto patches = Stroke(tool, {{10, 15}, {12, 15}});
    ASSERT_FALSE(patches.empty());
    EXPECT_TRUE(patches.front().video);
    EXPECT_EQ(engine->GetCurrentIndex(), step + 1);
    EXPECT_EQ(engine->Pipette(10, 15), source);
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.GetCurrentToolID(),
              Daxen::IToolsId::OBJECT_ERASE);
    engine->Undo();
    EXPECT_EQ(engine->Pipette(10, 15), under);
}

// Over a selection the picture is shown without it while the stroke lasts: in the host's
// output format like every preview, and never as the history's own frame object.
TEST_F(DaxenClone, ThePictureShownOverASelectionIsInTheOutputFormatAndOfItsOwn)
{
    // Records the temporary frames it is sent.
    class Shown : public RecordingDrawerHandler {
    public:
        void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override
        {
            frames.push_back(event.frame);
        }
        std::vector<SP<Proc::IDataVideo>> frames;
    };
    const struct Case {
        const char* name;
        PixFmt output;
    } cases[] = {{"the default output", PIX_FMT_ARGB}, {"the stored format itself", PIX_FMT_RGB24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(3, 0, Daxen::IDaxenBrush::INDEX_TEST);
        engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({c.output}));
        Stroke(Tool<Daxen::SettingsPainterSelBrush>(), {{20, 15}});
        Shown shown;
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&shown);
        const SP<Proc::IDataVideo> stored = engine->GetVideoPure();
        engine->PaintInit(Tool<Daxen::SettingsPainterClone>(), nullptr);
        engine->PaintStart(10, 15);
        engine->PaintStopWithoutSaving(true);
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&shown);
        ASSERT_EQ(shown.frames.size(), 1u);
        EXPECT_EQ(shown.frames[0]->GetPixelFormat(), c.output);
        EXPECT_NE(shown.frames[0], stored);
    }
}

} // namespace
} // namespace Testing
} // namespace Kelvor
