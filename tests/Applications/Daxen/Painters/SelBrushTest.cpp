// The non-indexed selection brush, which no tool of the factory makes: it paints the brush
// opacity, raising values only, and gives the engine brush its index back when it ends.
#include "Applications/Daxen/Painters/SelBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

#include <gtest/gtest.h>

namespace DaxenTest {
namespace {

using Kelvor::Daxen::IDaxenBrush;
using Kelvor::Daxen::Painters::DaxenPainterSelBrushNoneIndexed;

class SelBrushNoneIndexedTest : public PainterLab {};

TEST_F(SelBrushNoneIndexedTest, PaintsTheOpacityAndGivesTheBrushIndexBack)
{
    UsePicture();
    UseBrush(5, 0);
    const auto tool = Tool<Kelvor::Daxen::SettingsPainterColorBrush>();
    tool->SetOpacity(40);
    {
        Opened<DaxenPainterSelBrushNoneIndexed> painter(Init());
        EXPECT_EQ(brush->GetIndex(), 102);
        Drive(painter, {{10, 10}});
        EXPECT_EQ(painter.Mask().at<std::uint8_t>(10, 10), 102);
        // A stamp over a higher value leaves it.
        UseStamp(255);
        painter.PaintXY(20, 20);
        EXPECT_EQ(painter.Mask().at<std::uint8_t>(20, 20), 255);
        painter.Save(true);
    }
    // The non-indexed brush commits nothing.
    EXPECT_FALSE(undo->IsUndoEnabled());
}

TEST_F(SelBrushNoneIndexedTest, TheEngineBrushIsRestoredWhenTheStrokeEnds)
{
    UsePicture();
    UseBrush(5, 0, IDaxenBrush::INDEX_SELECT_BACKGROUND);
    const Kelvor::SP<IDaxenBrush> engineBrush = brush;
    Tool<Kelvor::Daxen::SettingsPainterColorBrush>();
    {
        Opened<DaxenPainterSelBrushNoneIndexed> painter(Init());
        EXPECT_EQ(engineBrush->GetIndex(), 255);
    }
    EXPECT_EQ(engineBrush->GetIndex(), IDaxenBrush::INDEX_SELECT_BACKGROUND);
}

} // namespace
} // namespace DaxenTest
