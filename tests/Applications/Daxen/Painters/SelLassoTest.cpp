// The lasso painter's own statistics and display, which the engine does not pass on: a stroke
// counts as painted only when its outline was closed.
#include "Applications/Daxen/Painters/Impl.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

namespace DaxenTest {
namespace {

// Builds the lasso painter through DaxenPainterImpl::Create, feeds it an outline point by point,
// and reads back its patches, its statistics and the mask held by the undo object. Picture, tool
// and painter are set up again for each case, because the open outline must find no mask in undo
// after the closed one has stored its own.
class SelLassoTest : public PainterLab {};

TEST_F(SelLassoTest, OnlyAClosedOutlineCountsAsPaintedAndNothingIsShown)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> points;
        std::int64_t painted;
    };
    // The open outline ends at (1, 2), one pixel from its start at (1, 1): coming close does not
    // close it.
    const Case cases[] = {
        {"closed", {{1, 1}, {5, 1}, {1, 5}, {1, 1}}, 1},
        {"open", {{1, 1}, {5, 1}, {1, 5}, {1, 2}}, 0},
    };
    UseBrush(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePicture();
        Tool<Daxen::SettingsPainterSelLasso>();
        const std::unique_ptr<Daxen::IDaxenPainter> painter(
            Daxen::Painters::DaxenPainterImpl::Create(Init()));
        painter->Start(c.points.front().first, c.points.front().second);
        for (const auto& point : c.points) {
            const Daxen::IDaxenDrawer::PaintPatch patch =
                painter->PaintXY(point.first, point.second);
            EXPECT_FALSE(patch.video);
            EXPECT_EQ(patch.rect, Proc::CropInfo(0, 0, 0, 0));
        }
        EXPECT_FALSE(painter->GetVideo(true));
        painter->Save(false);
        EXPECT_EQ(painter->GetStatistic()["Painted count"].GetInt64(), c.painted);
        EXPECT_EQ(bool(undo->GetMask(CURRENT)), c.painted == 1);
    }
}

} // namespace
} // namespace DaxenTest
