// Information-flow matting in bounded windows: a small picture is the solver's own result, a
// large one is solved square by square and still follows the picture, a square that cannot see
// both sides falls back as promised, and a stop between two squares ends the work there.
#include "Platform/Proc/Effects/InfoFlowTiles.h"

#include <gtest/gtest.h>
#include <opencv2/alphamat.hpp>
#include <opencv2/imgproc.hpp>

using namespace Kelvor::Proc::Effects;

namespace {

// Unknown pixels that no call wrote keep this.
constexpr std::uint8_t UNTOUCHED = 77;
const StopPoll NEVER = [] { return false; };

// Dark left of edge, light from it on, with a little noise so the colours are not degenerate.
cv::Mat EdgePicture(int width, int height, int edge)
{
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(30, 40, 50));
    picture.colRange(edge, width).setTo(cv::Scalar(220, 200, 210));
    cv::Mat noise(picture.size(), CV_8UC3);
    cv::RNG(7).fill(noise, cv::RNG::UNIFORM, 0, 8);
    return picture + noise;
}

// Background left of the band's columns [left, right), object right of it.
cv::Mat Sides(int width, int height, int left, int right)
{
    cv::Mat sides(height, width, CV_8U, cv::Scalar(FLOW_BACKGROUND));
    sides.colRange(left, right).setTo(FLOW_UNKNOWN);
    sides.colRange(right, width).setTo(FLOW_OBJECT);
    return sides;
}

cv::Mat Start(const cv::Mat& sides)
{
    cv::Mat alpha = sides.clone();
    alpha.setTo(UNTOUCHED, sides == FLOW_UNKNOWN);
    return alpha;
}

// Every unknown pixel left of edge is mostly background, every one right of it mostly object,
// but for those closer to it than slack, and the known pixels are as they were.
void ExpectFollowsTheEdge(const cv::Mat& alpha, const cv::Mat& sides, int edge, int slack)
{
    for (int y = 0; y < sides.rows; ++y)
        for (int x = 0; x < sides.cols; ++x) {
            const int a = alpha.at<std::uint8_t>(y, x);
            const int s = sides.at<std::uint8_t>(y, x);
            if (s != FLOW_UNKNOWN) {
                ASSERT_EQ(a, s) << "a known pixel was written at " << x << "," << y;
            } else if (x < edge - slack) {
                ASSERT_LT(a, 64) << "at " << x << "," << y;
            } else if (x >= edge + slack) {
                ASSERT_GT(a, 192) << "at " << x << "," << y;
            }
        }
}

} // namespace

TEST(InfoFlowTiles, APictureOfOneWindowIsTheSolversOwnResultInOneCall)
{
    const cv::Mat picture = EdgePicture(20, 12, 10);
    const cv::Mat sides = Sides(20, 12, 5, 15);
    cv::Mat alpha = Start(sides);
    int polls = 0;
    ASSERT_TRUE(InfoFlowInTiles(picture, sides, alpha, {8, 6, 8}, [&] { return ++polls > 9; }));
    EXPECT_EQ(polls, 1);
    cv::Mat whole;
    cv::alphamat::infoFlow(picture, sides, whole);
    whole.copyTo(alpha, sides != FLOW_UNKNOWN);
    EXPECT_EQ(cv::norm(alpha, whole, cv::NORM_INF), 0.0);
}

TEST(InfoFlowTiles, TheSquaresOfALargePictureFollowItsEdge)
{
    const struct Case {
        const char* name;
        int left, right; // the band
        FlowTiles tiles;
        int slack;
    } cases[] = {
        // A long band, each square's window across the whole of it.
        {"a narrow band", 14, 26, {8, 8, 1}, 0},
        // Squares inside the band see neither side at full size; windows reduced by 4 reach
        // them, as sharp as that.
        {"a band wider than a window", 8, 88, {8, 8, 8}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int edge = (c.left + c.right) / 2;
        const cv::Mat picture = EdgePicture(96, 96, edge);
        const cv::Mat sides = Sides(96, 96, c.left, c.right);
        cv::Mat alpha = Start(sides);
        int polls = 0;
        ASSERT_TRUE(InfoFlowInTiles(picture, sides, alpha, c.tiles, [&] { return ++polls < 0; }));
        EXPECT_GT(polls, 1) << "solved in more than one call";
        ExpectFollowsTheEdge(alpha, sides, edge, c.slack);
    }
}

TEST(InfoFlowTiles, ASquareThatSeesOneSideTakesItsAlphaAndOneThatSeesNoneKeepsItsOwn)
{
    // Background in columns [0, 4), object from 60 on; windows of 24 pixels, not reduced.
    const cv::Mat picture = EdgePicture(64, 16, 32);
    const cv::Mat sides = Sides(64, 16, 4, 60);
    cv::Mat alpha = Start(sides);
    ASSERT_TRUE(InfoFlowInTiles(picture, sides, alpha, {8, 8, 1}, NEVER));
    const struct {
        int x;
        int alpha;
    } expected[] = {{5, FLOW_BACKGROUND}, {11, FLOW_BACKGROUND}, {28, UNTOUCHED},
                    {36, UNTOUCHED},      {52, FLOW_OBJECT},     {59, FLOW_OBJECT}};
    for (const auto& e : expected)
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(alpha.at<std::uint8_t>(y, e.x), e.alpha) << "at " << e.x << "," << y;
}

TEST(InfoFlowTiles, AStopBeforeASquareEndsTheWorkThere)
{
    const cv::Mat picture = EdgePicture(60, 96, 20);
    const cv::Mat sides = Sides(60, 96, 14, 26);
    cv::Mat finished = Start(sides);
    ASSERT_TRUE(InfoFlowInTiles(picture, sides, finished, {8, 8, 1}, NEVER));
    cv::Mat alpha = Start(sides);
    int polls = 0;
    EXPECT_FALSE(InfoFlowInTiles(picture, sides, alpha, {8, 8, 1}, [&] { return ++polls == 3; }));
    EXPECT_EQ(polls, 3);
    // The band's first row of squares, two, was solved, and nothing after it.
    EXPECT_EQ(cv::norm(alpha.rowRange(0, 8), finished.rowRange(0, 8), cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(alpha.rowRange(8, 96), Start(sides).rowRange(8, 96), cv::NORM_INF), 0.0);
}
