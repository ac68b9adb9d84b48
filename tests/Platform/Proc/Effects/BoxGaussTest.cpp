// The Gaussian blur over box means: close to cv::GaussianBlur with the same deviations, exact on
// flat areas, and sound where the deviation is far wider than the frame; and the blur effect's
// use of it for large deviations.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/BoxGauss.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include "tests/Support/ProgressRecorder.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

using namespace EffectTest;
using namespace Kelvor::Proc;
using Kelvor::Proc::Effects::BOX_GAUSS_MIN_DEVIATION;
using Kelvor::Proc::Effects::BoxGaussBlur;

namespace {

const auto NEVER = [] { return false; };

double MaxDifference(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_INF);
}

cv::Mat Dot(int channels)
{
    cv::Mat mask(80, 96, CV_8UC(channels), cv::Scalar::all(0));
    mask.at<std::uint8_t>(40, 48 * channels) = 255;
    return mask;
}

cv::Mat Block(int channels)
{
    cv::Mat mask(80, 96, CV_8UC(channels), cv::Scalar::all(0));
    cv::rectangle(mask, cv::Rect(44, 36, 5, 5), cv::Scalar::all(255), cv::FILLED);
    return mask;
}

// A step edge across x, one across y, and two meeting in a corner; each touches the borders.
cv::Mat EdgeX(int channels)
{
    cv::Mat mask(80, 96, CV_8UC(channels), cv::Scalar::all(0));
    mask.colRange(40, 96).setTo(cv::Scalar::all(255));
    return mask;
}

cv::Mat EdgeY(int channels)
{
    cv::Mat mask(80, 96, CV_8UC(channels), cv::Scalar::all(0));
    mask.rowRange(30, 80).setTo(cv::Scalar::all(255));
    return mask;
}

cv::Mat Corner(int channels)
{
    cv::Mat mask(80, 96, CV_8UC(channels), cv::Scalar::all(0));
    cv::rectangle(mask, cv::Rect(30, 25, 96, 80), cv::Scalar::all(255), cv::FILLED);
    return mask;
}

// Every byte of a pixel differs from its neighbours', so a mix-up of channels shows.
cv::Mat Noise(int channels)
{
    cv::Mat mask(80, 96, CV_8UC(channels));
    cv::RNG rng(7);
    rng.fill(mask, cv::RNG::UNIFORM, 0, 256);
    return mask;
}

struct Case {
    const char* name;
    cv::Mat (*make)(int channels);
    int channels;
    double devX;
    double devY;
    double tolerance; // levels
};

// Dots of several sizes and the corner of a block, on a frame of whole and partial cells.
cv::Mat Scene()
{
    cv::Mat mask(299, 401, CV_8UC1, cv::Scalar(0));
    cv::rectangle(mask, cv::Rect(150, 120, 401, 299), cv::Scalar(255), cv::FILLED);
    for (int i = 0; i < 30; ++i)
        cv::circle(mask, cv::Point((i * 97) % 401, (i * 61) % 299), 1 + i % 9, cv::Scalar(200),
                   cv::FILLED);
    return mask;
}

// The blur along one axis of length n as an n x n matrix (output by source): cv::GaussianBlur's
// kernel for bytes (three deviations each side), with its reach beyond the line folded onto the
// end pixels as the replicated border does; exact, and with no cost for kernels far wider than
// the frame.
cv::Mat AxisBlur(int n, double deviation)
{
    const int size = cvRound(deviation * 6.0 + 1.0) | 1;
    const cv::Mat taps = cv::getGaussianKernel(size, deviation, CV_64F);
    cv::Mat blur(n, n, CV_64F, cv::Scalar(0));
    for (int x = 0; x < n; ++x)
        for (int t = 0; t < size; ++t)
            blur.at<double>(x, std::clamp(x + t - size / 2, 0, n - 1)) += taps.at<double>(t);
    return blur;
}

// The Gaussian of a one-byte plane in doubles, free of cv::GaussianBlur's fixed-point taps.
cv::Mat ExactGaussian(const cv::Mat& source, double devX, double devY)
{
    cv::Mat values;
    source.convertTo(values, CV_64F);
    return AxisBlur(source.rows, devY) * values * AxisBlur(source.cols, devX).t();
}

} // namespace

TEST(BoxGauss, StaysCloseToTheGaussianKernel)
{
    const double above = BOX_GAUSS_MIN_DEVIATION + 0.5;
    // The kernel's taps in fixed point alone take it some levels off on noise.
    const Case cases[] = {
        {"dot", Dot, 1, above, above, 2},
        {"block", Block, 1, above, above, 2},
        {"edge across x", EdgeX, 1, above, above, 2},
        {"edge across y", EdgeY, 1, above, above, 2},
        {"corner", Corner, 1, above, above, 2},
        {"corner, wider than the frame", Corner, 1, 3 * above, 3 * above, 2},
        {"corner, x wider", Corner, 1, 3 * above, above, 2},
        // The narrow axis is not reduced.
        {"edge across y, y narrow", EdgeY, 1, 3 * above, 1.0, 2},
        {"edge across x, x narrow", EdgeX, 1, 0.7, 3 * above, 2},
        {"block, three bytes a pixel", Block, 3, above, 2 * above, 2},
        {"noise, four bytes a pixel", Noise, 4, above, above, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat source = c.make(c.channels);
        cv::Mat expected;
        cv::GaussianBlur(source, expected, cv::Size(), c.devX, c.devY, cv::BORDER_REPLICATE);
        cv::Mat blurred = source.clone();
        ASSERT_TRUE(BoxGaussBlur(blurred, c.devX, c.devY, NEVER));
        EXPECT_LE(MaxDifference(blurred, expected), c.tolerance);
        EXPECT_NE(MaxDifference(blurred, source), 0.0);
    }
}

TEST(BoxGauss, StaysWithinALevelOfTheExactGaussianOnALargerFrame)
{
    // Cells of 3, 12 and 128 pixels, and one axis reduced, the other not.
    struct Deviations {
        double x;
        double y;
    };
    const cv::Mat scene = Scene();
    for (const Deviations d : {Deviations{25, 25}, {100, 100}, {1024, 1024}, {100, 3}, {2, 60}}) {
        SCOPED_TRACE(testing::Message() << d.x << " x " << d.y);
        cv::Mat blurred = scene.clone();
        ASSERT_TRUE(BoxGaussBlur(blurred, d.x, d.y, NEVER));
        cv::Mat values;
        blurred.convertTo(values, CV_64F);
        EXPECT_LE(MaxDifference(values, ExactGaussian(scene, d.x, d.y)), 1.0);
        if (std::max(d.x, d.y) <= 100) { // beyond, the kernel itself takes seconds
            cv::Mat expected;
            cv::GaussianBlur(scene, expected, cv::Size(), d.x, d.y, cv::BORDER_REPLICATE);
            EXPECT_LE(MaxDifference(blurred, expected), 2.0);
        }
    }
}

TEST(BoxGauss, ADeviationFarWiderThanTheFrameRepeatsItsBorders)
{
    // The kernel is some 6000 pixels wide; all but 64 of them fall on repeated border. Such a
    // blur tends to the mean of the two borders, with a slope of about 0.4 x 255 x 64 / 1024.
    for (const auto make : {Corner, Noise}) {
        const cv::Mat source = make(1)(cv::Rect(0, 0, 64, 64)).clone();
        cv::Mat expected;
        cv::GaussianBlur(source, expected, cv::Size(), 1024, 1024, cv::BORDER_REPLICATE);
        cv::Mat blurred = source.clone();
        ASSERT_TRUE(BoxGaussBlur(blurred, 1024, 1024, NEVER));
        EXPECT_LE(MaxDifference(blurred, expected), 3.0);
        double low = 0;
        double high = 0;
        cv::minMaxLoc(blurred, &low, &high);
        EXPECT_LE(high - low, 8.0) << "nearly flat";
    }
}

TEST(BoxGauss, KeepsAFlatFrameExactlyUpToItsBorders)
{
    for (const double deviation : {BOX_GAUSS_MIN_DEVIATION + 0.5, 300.0, 1e9}) {
        SCOPED_TRACE(deviation);
        const cv::Mat flat(37, 53, CV_8UC4, cv::Scalar(40, 80, 120, 255));
        cv::Mat blurred = flat.clone();
        ASSERT_TRUE(BoxGaussBlur(blurred, deviation, deviation / 3, NEVER));
        EXPECT_EQ(MaxDifference(blurred, flat), 0.0);
    }
}

TEST(BoxGauss, AStopEndsTheBlurAndLeavesThePlane)
{
    for (const int stopAt : {1, 2, 3}) {
        SCOPED_TRACE(stopAt);
        int polls = 0;
        cv::Mat mask = Corner(1);
        EXPECT_FALSE(BoxGaussBlur(mask, 50, 50, [&] { return ++polls >= stopAt; }));
        EXPECT_EQ(polls, stopAt);
        EXPECT_EQ(MaxDifference(mask, Corner(1)), 0.0);
    }
}

// Through the effect: a large deviation with a derived window takes BoxGaussBlur, whose
// result is close to the kernel's; a deviation along y of 0 (or below) is that along x.
TEST(Blur, LargeDeviationsStayCloseToTheGaussianKernel)
{
    for (const double deviation : {2 * BOX_GAUSS_MIN_DEVIATION, 1024.0}) {
        const SP<IDataVideo> mask = Mask(96, 80);
        Corner(1).copyTo(Effects::PlaneMat(mask->GetPlane(0)));
        cv::Mat expected;
        cv::GaussianBlur(Corner(1), expected, cv::Size(), deviation, deviation,
                         cv::BORDER_REPLICATE);
        SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(1));
        settings.SetDevX(deviation);
        for (const double devY : {deviation, 0.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << deviation << " " << devY);
            settings.SetDevY(devY);
            const SP<IDataVideo> blurred = RunOne(settings, mask);
            EXPECT_LE(MaxDifference(Effects::PlaneMat(AsConst(blurred).GetPlane(0)), expected),
                      5.0);
        }
    }
}

TEST(Blur, AStopDuringTheLargeBlurLeavesTheFrame)
{
    // The stop comes after the first polls, inside BoxGaussBlur.
    class StopLater : public Testing::ProgressRecorder {
    public:
        bool CheckForStop() const override { return ++m_polls > 2; }

    private:
        mutable int m_polls = 0;
    };
    SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(1));
    settings.SetDevX(1024);
    settings.SetDevY(1024);
    const auto effect =
        Factory()->CreateOneInputEffect(SettingsEffectBlur::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->SetProgressController(MakeSP<StopLater>());
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_GRAY8, 64, 300);
    SP<IDataVideo> result = frame;
    effect->Process(result);
    EXPECT_EQ(result, frame);
    EXPECT_EQ(PixelsOf(frame), PixelsOf(PatternFrame(PIX_FMT_GRAY8, 64, 300)));
}
