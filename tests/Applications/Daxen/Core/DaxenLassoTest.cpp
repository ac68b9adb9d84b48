// The lasso and polygon tools through the engine: a closed outline becomes one undoable mask
// step of the filled polygon; open or short outlines, already-selected and transparent pixels
// commit nothing.
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

namespace Kelvor {
namespace Testing {
namespace {

// The two outline tools; they differ only in the points a host sends.
class DaxenLasso : public PaintTest, public ::testing::WithParamInterface<const char*> {
protected:
    SP<const Daxen::ISettingsPainter> OutlineTool() const
    {
        return Daxen::ISettingsPainter::CreatePainterSettings(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Tools, DaxenLasso,
                         ::testing::Values("typePaintSelLasso", "typePaintSelPolygon"));

const std::vector<Point> TRIANGLE = {{1, 1}, {5, 1}, {1, 5}, {1, 1}};

// The triangle (1,1), (5,1), (1,5), its edges included (x + y <= 6), in a 40 x 30 mask.
cv::Mat Triangle(std::uint8_t value)
{
    cv::Mat mask = cv::Mat::zeros(30, 40, CV_8UC1);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x + y <= 6; ++x)
            mask.at<std::uint8_t>(y, x) = value;
    return mask;
}

TEST_P(DaxenLasso, AClosedOutlineCommitsTheFilledPolygonAsOneUndoableStep)
{
    Open();
    const unsigned before = engine->GetCurrentMaskIndex();
    const SP<const Daxen::ISettingsPainter> tool = OutlineTool();
    for (const auto& patch : Stroke(tool, TRIANGLE)) {
        EXPECT_FALSE(patch.video);
        EXPECT_EQ(patch.rect, Proc::CropInfo(0, 0, 0, 0));
    }

    EXPECT_EQ(cv::countNonZero(Mask() != Triangle(90)), 0);
    EXPECT_EQ(MaskRect(), Proc::CropInfo(1, 6, 1, 6));
    EXPECT_EQ(engine->GetMaskInfo(CURRENT).infoEx.painterSettings, tool);
    EXPECT_NE(engine->GetCurrentMaskIndex(), before);
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), before);
}

TEST_P(DaxenLasso, OpenOrShortOutlinesCommitNothing)
{
    struct Case {
        const char* name;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"three points", {{1, 1}, {5, 1}, {1, 1}}},
        {"last one pixel off", {{1, 1}, {5, 1}, {1, 5}, {2, 1}}},
        {"wholly outside", {{-20, -20}, {-10, -20}, {-10, -10}, {-20, -20}}},
    };
    Open();
    const unsigned before = engine->GetCurrentMaskIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stroke(OutlineTool(), c.points);
        EXPECT_EQ(engine->GetCurrentMaskIndex(), before);
        EXPECT_EQ(cv::countNonZero(Mask()), 0);
    }
}

// The fill only raises: the former selection stays, and an outline over pixels already at the
// brush's index changes nothing and commits nothing.
TEST_P(DaxenLasso, ALaterOutlineAddsToTheSelection)
{
    Open();
    Stroke(OutlineTool(), TRIANGLE);
    const unsigned first = engine->GetCurrentMaskIndex();
    Stroke(OutlineTool(), TRIANGLE);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), first) << "nothing new was selected";

    Stroke(OutlineTool(), {{20, 10}, {30, 10}, {30, 20}, {20, 10}});
    EXPECT_NE(engine->GetCurrentMaskIndex(), first);
    const cv::Mat mask = Mask();
    EXPECT_EQ(
        cv::countNonZero(mask(cv::Rect(0, 0, 10, 10)) != Triangle(90)(cv::Rect(0, 0, 10, 10))), 0);
    EXPECT_EQ(mask.at<std::uint8_t>(15, 28), 90);
    // The history keeps the extent of all the mask's content.
    EXPECT_EQ(MaskRect(), Proc::CropInfo(1, 31, 1, 21));
}

TEST_P(DaxenLasso, FullyTransparentPixelsAreNeverSelected)
{
    cv::Mat alpha(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(255));
    alpha(cv::Rect(0, 0, 20, HEIGHT)).setTo(0);
    UseAlphaPicture(alpha);
    Open();
    const unsigned before = engine->GetCurrentMaskIndex();
    Stroke(OutlineTool(), TRIANGLE);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), before) << "wholly over transparent pixels";

    Stroke(OutlineTool(), {{10, 5}, {30, 5}, {30, 15}, {10, 15}, {10, 5}});
    cv::Mat expected = cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1);
    expected(cv::Rect(20, 5, 11, 11)).setTo(90);
    EXPECT_EQ(cv::countNonZero(Mask() != expected), 0);
    EXPECT_EQ(MaskRect(), Proc::CropInfo(20, 31, 5, 16));
}

} // namespace
} // namespace Testing
} // namespace Kelvor
