// The clone stamp through the engine: a stroke paints the picture shifted by the tool's offset
// and commits it as one undoable step of the object-erase tool.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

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

} // namespace
} // namespace Testing
} // namespace Kelvor
