#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include <opencv2/imgproc.hpp>
using namespace Kelvor;
using namespace Kelvor::Testing;
TEST_F(PaintTest, Smoke)
{
    Open(5);
    auto tool = Tool<Daxen::SettingsPainterSelBrush>();
    auto patches = Stroke(tool, {{10, 10}, {30, 10}});
    cv::Mat m = Mask();
    EXPECT_EQ(m.at<uchar>(10, 10), 90);
    EXPECT_EQ(m.at<uchar>(10, 20), 90);
    EXPECT_EQ(m.at<uchar>(20, 20), 0);
    EXPECT_TRUE(engine->IsUndoEnabled());
    std::cout << MaskRect() << " " << patches[0].rect << "\n";
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
}
