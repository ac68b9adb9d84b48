// The long filters' stripes: the striped result is the whole plane's, and a stop between two
// stripes ends the work there.
#include "Platform/Proc/Effects/Stripes.h"
#include "Platform/Proc/Effects/SanitizerThreads.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>

#include <vector>

using namespace Kelvor::Proc::Effects;

namespace {

cv::Mat Noise(int rows, int cols, int type)
{
    // The fixed seed gives the same picture on each run. The upper bound 256 is exclusive, so
    // bytes take values from 0 to 255.
    cv::Mat noise(rows, cols, type);
    cv::RNG random(7);
    random.fill(noise, cv::RNG::UNIFORM, 0, 256);
    return noise;
}

// A poll that asks for no stop, for the tests whose filters have to run to their end.
const StopPoll NEVER = [] { return false; };

// The largest difference of two matrices of one type, over every channel.
double Largest(const cv::Mat& a, const cv::Mat& b)
{
    // With one channel the norm compares single values, so the result is the largest absolute
    // difference.
    return cv::norm(a.reshape(1), b.reshape(1), cv::NORM_INF);
}

} // namespace

TEST(Stripes, TheSeparableFilterIsTheWholePlanesToWithinOneLevel)
{
    // A kernel of 41 reaches 20 rows each way, so a stripe of 3 rows needs source rows from many
    // stripes around it; 15 reaches 7 rows and 9 reaches 4.
    const struct Case {
        const char* name;
        int type;
        int size;
        double sigma;
        int rows; // per stripe: fewer than the kernel reaches
    } cases[] = {
        {"one byte, a long kernel", CV_8UC1, 41, 0.0, 3},
        {"four bytes", CV_8UC4, 15, 2.5, 4},
        {"a stripe of one row", CV_8UC3, 9, 0.0, 1},
    };
    for (const Case& c : cases) {
        const cv::Mat source = Noise(37, 29, c.type);
        const cv::Mat taps = cv::getGaussianKernel(c.size, c.sigma, CV_32F);
        cv::Mat striped(source.size(), source.type());
        ASSERT_TRUE(SeparableFilterInStripes(source, striped, taps, taps, cv::BORDER_REPLICATE,
                                             c.rows, NEVER))
            << c.name;
        cv::Mat whole;
        cv::sepFilter2D(source, whole, -1, taps, taps, cv::Point(-1, -1), 0.0,
                        cv::BORDER_REPLICATE);
        // One level of difference is let through here, where the other filters have to match
        // exactly.
        EXPECT_LE(Largest(striped, whole), 1.0) << c.name;
    }
}

TEST(Stripes, TheNeighbourhoodFilterIsTheWholePlanesExactly)
{
    const cv::Mat source = Noise(41, 23, CV_8UC1);
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7));
    const struct Case {
        const char* name;
        // Rows the filter looks at above and below a pixel. A median of 7 reaches 3. The closing
        // dilates twice and then erodes twice with a 7 by 7 square, 3 rows each time: 4 * 3 = 12.
        int reach;
        std::function<void(const cv::Mat&, cv::Mat&)> filter;
    } cases[] = {
        {"median", 3, [](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, 7); }},
        {"closing twice", 12,
         [&](const cv::Mat& in, cv::Mat& out) {
             cv::morphologyEx(in, out, cv::MORPH_CLOSE, square, cv::Point(-1, -1), 2);
         }},
    };
    for (const Case& c : cases) {
        // Single rows, a height that does not divide the plane's 41 rows, and the whole plane as
        // one stripe.
        for (const int rows : {1, 5, 41}) {
            cv::Mat striped(source.size(), source.type());
            ASSERT_TRUE(
                NeighbourhoodFilterInStripes(source, striped, c.reach, rows, NEVER, c.filter));
            cv::Mat whole;
            c.filter(source, whole);
            EXPECT_EQ(Largest(striped, whole), 0.0) << c.name << ", stripes of " << rows;
        }
    }
}

TEST(Stripes, TheGuidedFilterIsTheWholePlanesExactly)
{
    OpenCvOnOneThreadUnderThreadSanitizer();
    const int radius = 6;
    const double eps = 1e-3;
    cv::Mat src(53, 31, CV_32F);
    cv::RNG(9).fill(src, cv::RNG::UNIFORM, 0.0, 1.0);
    for (const int channels : {1, 3}) {
        const cv::Mat guide = Noise(src.rows, src.cols, CV_8UC(channels));
        cv::Mat floats;
        // The striped filter takes the guide as bytes, while OpenCV's gets it scaled to 0..1. The
        // results match exactly only if both work on the same scale, since eps is measured on it.
        guide.convertTo(floats, CV_32F, 1.0 / 255.0);
        cv::Mat whole;
        cv::ximgproc::guidedFilter(floats, src, whole, radius, eps);
        // Stripes of fewer rows than the filter reaches, and one of the whole plane.
        for (const int rows : {1, 5, 2 * radius + 1, src.rows}) {
            cv::Mat striped;
            ASSERT_TRUE(GuidedFilterInStripes(guide, src, striped, radius, eps, rows, NEVER));
            EXPECT_EQ(Largest(striped, whole), 0.0) << channels << " channels, stripes of " << rows;
        }
    }
}

TEST(Stripes, AStopBetweenTwoStripesEndsTheWorkThere)
{
    std::vector<int> firsts;
    int polls = 0;
    // The poll comes before each stripe: two answers let the stripes at 0 and 3 run, and the third
    // stops before the one at 6. Three polls therefore go with two stripes.
    const bool done = ForEachStripe(
        10, 3, [&] { return ++polls == 3; },
        [&](int first, int last) {
            firsts.push_back(first);
            EXPECT_EQ(last, first + 3);
        });
    EXPECT_FALSE(done);
    EXPECT_EQ(firsts, (std::vector<int>{0, 3}));
    EXPECT_EQ(polls, 3);

    firsts.clear();
    // Seven rows in threes leave a short last stripe, [6, 7), whose end is cut to the row count.
    EXPECT_TRUE(ForEachStripe(7, 3, NEVER, [&](int first, int last) {
        firsts.push_back(first);
        EXPECT_EQ(last, std::min(7, first + 3));
    }));
    EXPECT_EQ(firsts, (std::vector<int>{0, 3, 6}));
}

TEST(Stripes, AStripeIsAboutTheWorkOfOneStripeWithinItsBounds)
{
    // The first argument is the work of one row: at a tenth of STRIPE_WORK ten rows fill a stripe,
    // which the bounds then raise to 25 or cut to 4.
    EXPECT_EQ(StripeRows(STRIPE_WORK / 10.0, 1, 1000), 10);
    EXPECT_EQ(StripeRows(STRIPE_WORK / 10.0, 25, 1000), 25) << "at least the least rows";
    EXPECT_EQ(StripeRows(STRIPE_WORK / 10.0, 1, 4), 4) << "at most the plane";
    // One row is already ten stripes' work and the lower bound is 0, yet one row is given: a
    // stripe of none would make no progress.
    EXPECT_EQ(StripeRows(STRIPE_WORK * 10.0, 0, 1000), 1) << "never empty";
}
