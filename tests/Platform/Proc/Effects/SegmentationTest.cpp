// The segmentation effect: the object grown from the marks over a picture of two colours.
#include "EffectTestSupport.h"

#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <random>
#include <thread>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

constexpr int FOREGROUND = 90;
constexpr int BACKGROUND = 91;
constexpr int FOUND = 89;

using Algorithm = SettingsEffectSegmentation::Algorithm;

SettingsEffectSegmentation Marks(bool keep = true, int smooth = 0, bool large = false)
{
    SettingsEffectSegmentation settings;
    settings.SetAlgorithm(Algorithm::GridGraph);
    settings.SetForeground(FOREGROUND);
    settings.SetBackground(BACKGROUND);
    settings.SetAlpha(FOUND);
    settings.SetSmooth(smooth);
    settings.SetKeepSelection(keep);
    settings.SetLargeImage(large);
    return settings;
}

// Left of split: noisy red; right: noisy blue. The noise keeps the colour models honest.
SP<IDataVideo> TwoColours(int width, int height, int split)
{
    const SP<IDataVideo> picture =
        DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> jitter(-20, 20);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture->GetPlane(0).GetOffsetPtr(x, y);
            const bool left = x < split;
            p[0] = std::uint8_t((left ? 30 : 210) + jitter(noise)); // blue
            p[1] = std::uint8_t(40 + jitter(noise));
            p[2] = std::uint8_t((left ? 210 : 30) + jitter(noise)); // red
            p[3] = 255;
        }
    return picture;
}

// A stroke of value across rows [y0, y1) and columns [x0, x1).
void Mark(const SP<IDataVideo>& marks, int x0, int x1, int y0, int y1, int value)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            *marks->GetPlane(0).GetOffsetPtr(x, y) = std::uint8_t(value);
}

// Counts of each value on each side of split.
struct Sides {
    std::map<int, int> left, right;
};

Sides Count(const SP<IDataVideo>& mask, int split)
{
    Sides sides;
    for (int y = 0; y < mask->GetFrameInfo().height; ++y)
        for (int x = 0; x < mask->GetFrameInfo().width; ++x)
            ++(x < split ? sides.left : sides.right)[At(mask, x, y)];
    return sides;
}

} // namespace

TEST(Segmentation, GrowsTheObjectFromItsMarksAndKeepsTheMarks)
{
    const SP<IDataVideo> marks = Mask(64, 48);
    Mark(marks, 10, 14, 20, 28, FOREGROUND);
    Mark(marks, 50, 54, 20, 28, BACKGROUND);
    const SP<IDataVideo> result = RunTwo(Marks(), TwoColours(64, 48, 32), marks);

    ASSERT_EQ(result->GetPixelFormat(), PIX_FMT_GRAY8);
    ASSERT_EQ(result->GetFrameInfo().width, 64);
    const Sides sides = Count(result, 32);
    EXPECT_EQ(sides.left.at(FOREGROUND), 32);
    EXPECT_EQ(sides.left.at(FOUND), 32 * 48 - 32);
    EXPECT_EQ(sides.right.at(BACKGROUND), 32);
    EXPECT_EQ(sides.right.at(0), 32 * 48 - 32);
    EXPECT_EQ(sides.right.count(FOUND), 0u);
}

TEST(Segmentation, WithoutKeepSelectionTheResultIsTheFoundObjectAlone)
{
    const SP<IDataVideo> marks = Mask(64, 48);
    Mark(marks, 10, 14, 20, 28, FOREGROUND);
    Mark(marks, 50, 54, 20, 28, BACKGROUND);
    const Sides sides = Count(RunTwo(Marks(false), TwoColours(64, 48, 32), marks), 32);
    EXPECT_EQ(sides.left.at(FOUND), 32 * 48);
    EXPECT_EQ(sides.right.at(0), 32 * 48);
}

TEST(Segmentation, WithoutObjectMarksNothingIsFoundAndOtherValuesStay)
{
    // An erased object leaves background marks and a refine mark: nothing is grown.
    const SP<IDataVideo> marks = Mask(32, 16);
    Mark(marks, 20, 24, 4, 8, BACKGROUND);
    Mark(marks, 2, 4, 2, 4, 92);
    const SP<IDataVideo> result = RunTwo(Marks(), TwoColours(32, 16, 16), marks);
    EXPECT_EQ(PixelsOf(result), PixelsOf(marks));
}

TEST(Segmentation, ALargePictureIsCutReducedAndScaledBack)
{
    const int width = 1100;
    const int height = 1000;
    const SP<IDataVideo> marks = Mask(width, height);
    Mark(marks, 100, 140, 400, 600, FOREGROUND);
    Mark(marks, 900, 940, 400, 600, BACKGROUND);
    const SP<IDataVideo> result =
        RunTwo(Marks(true, 0, true), TwoColours(width, height, 550), marks);
    const Sides sides = Count(result, 550);
    // The halves' seam may move by the reduction's rounding, by a pixel column at most.
    EXPECT_GE(sides.left.at(FOUND) + sides.left.at(FOREGROUND), 549 * height);
    EXPECT_LE(sides.right.count(FOUND) ? sides.right.at(FOUND) : 0, height);
    EXPECT_EQ(sides.left.at(FOREGROUND), 40 * 200);
    EXPECT_EQ(sides.right.at(BACKGROUND), 40 * 200);
}

TEST(Segmentation, TheAutomaticAlgorithmFindsTheObjectInsideAPlainBorder)
{
    SettingsEffectSegmentation settings;
    settings.SetAlgorithm(Algorithm::Auto);
    settings.SetAlpha(255);
    // A red square on blue: the border seeds the background.
    const SP<IDataVideo> picture = TwoColours(60, 60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (x < 15 || x >= 45 || y < 15 || y >= 45)
                picture->GetPlane(0).GetOffsetPtr(x, y)[0] = 210,
                                                     picture->GetPlane(0).GetOffsetPtr(x, y)[2] =
                                                         30;
    const SP<IDataVideo> result = RunTwo(settings, picture, nullptr);
    EXPECT_EQ(At(result, 30, 30), 255);
    EXPECT_EQ(At(result, 20, 40), 255);
    EXPECT_EQ(At(result, 5, 30), 0);
    EXPECT_EQ(At(result, 50, 50), 0);
}

TEST(Segmentation, RefusesMarksThatDoNotFitThePicture)
{
    const struct {
        const char* name;
        SP<IDataVideo> marks;
    } cases[] = {
        {"another size", Mask(8, 8)},
        {"not one byte", DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(16, 8))},
        {"none", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_THROW(RunTwo(Marks(), TwoColours(16, 8, 8), c.marks), EffectException) << c.name;
}

namespace {

// Counts the polls of a run, and asks for no stop.
class PollCounter : public Core::IProgressController, public RefCountImpl {
public:
    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override { return ++m_polls < 0; }
    int Polls() const { return m_polls; }

private:
    mutable int m_polls = 0;
};

SP<IDataVideo> RunWith(const SettingsEffectSegmentation& settings, SP<IDataVideo> picture,
                       const SP<IDataVideo>& marks, const SP<Core::IProgressController>& progress)
{
    const auto effect =
        Factory()->CreateTwoInputEffect(SettingsEffectSegmentation::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->SetProgressController(progress);
    effect->Process(picture, marks);
    return picture;
}

} // namespace

// Every step of the cut is polled before it: a stop at any one of the polls ends the run there
// with the picture as it was.
TEST(Segmentation, AStopAtAnyPollEndsTheRunWithoutAResult)
{
    const SP<IDataVideo> marks = Mask(64, 48);
    Mark(marks, 10, 14, 20, 28, FOREGROUND);
    Mark(marks, 50, 54, 20, 28, BACKGROUND);
    const SettingsEffectSegmentation settings = Marks(true, 3);
    const auto counter = MakeSP<PollCounter>();
    ASSERT_NE(RunWith(settings, TwoColours(64, 48, 32), marks, counter)->GetPixelFormat(),
              PIX_FMT_BGRA);
    // The three iterations of the cut and the four passes of the smoothing at least.
    ASSERT_GE(counter->Polls(), 7);
    for (int stopAt = 1; stopAt <= counter->Polls(); ++stopAt) {
        SCOPED_TRACE(stopAt);
        const SP<IDataVideo> picture = TwoColours(64, 48, 32);
        const auto progress = MakeSP<StopAtPoll>(stopAt);
        EXPECT_EQ(RunWith(settings, picture, marks, progress), picture);
        EXPECT_EQ(PixelsOf(picture), PixelsOf(TwoColours(64, 48, 32)));
        EXPECT_EQ(progress->Polls(), stopAt) << "the run went on past the stop";
    }
}

// A picture above the working size is cut reduced with the large-image flag or without it, so
// one iteration of the cut stays bounded; an object marked by a line one pixel wide, which a
// plain reduction would drop, still seeds it.
TEST(Segmentation, APictureAboveTheWorkingSizeIsCutReducedWithOrWithoutTheFlag)
{
    const int width = 1100;
    const int height = 1000;
    // Red left of a slanting edge, blue right of it.
    const auto edge = [](int y) { return 400 + y / 4; };
    const SP<IDataVideo> picture = TwoColours(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < edge(y); ++x) {
            std::uint8_t* p = picture->GetPlane(0).GetOffsetPtr(x, y);
            std::swap(p[0], p[2]);
        }
    const SP<IDataVideo> marks = Mask(width, height);
    // Column 40 is one that a reduction to the nearest pixels steps over.
    Mark(marks, 40, 41, 100, 900, FOREGROUND);
    Mark(marks, 900, 940, 400, 600, BACKGROUND);

    std::vector<Bytes> results;
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large ? "with the flag" : "without the flag");
        const SP<IDataVideo> result = RunTwo(Marks(true, 0, large), picture, marks);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int value = At(result, x, y);
                const bool object = value == FOUND || value == FOREGROUND;
                // The edge may move by the reduction's rounding.
                if (std::abs(x - edge(y)) > 3 && object != (x < edge(y)))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(At(result, 40, 500), FOREGROUND);
        results.push_back(PixelsOf(result));
    }
    EXPECT_TRUE(results[0] == results[1]);
}

// The colour models start from k-means draws: a picture of noise with two small marks, where
// they decide some of the mask, gives one mask whatever the calling thread's OpenCV generator
// has drawn before (the same as on a new thread, as an application's worker is), and the
// caller's generator goes on where it was.
TEST(Segmentation, OnePictureAndItsMarksGiveOneMaskWhateverTheThreadDrewBefore)
{
    const int width = 360;
    const int height = 220;
    const SP<IDataVideo> picture =
        DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
    std::mt19937 noise(5);
    std::uniform_int_distribution<int> any(0, 127);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture->GetPlane(0).GetOffsetPtr(x, y);
            for (int b = 0; b < 3; ++b)
                p[b] = std::uint8_t(any(noise) + (x < width / 2 ? 0 : 60));
            p[3] = 255;
        }
    const SP<IDataVideo> marks = Mask(width, height);
    Mark(marks, 10, 30, 20, 40, BACKGROUND);
    Mark(marks, width - 30, width - 10, 20, 40, FOREGROUND);
    const SettingsEffectSegmentation settings = Marks(true, 2);

    Bytes onNewThread;
    std::thread([&] { onNewThread = PixelsOf(RunTwo(settings, picture, marks)); }).join();
    for (const std::uint64_t drawn :
         {std::uint64_t(0xFFFFFFFF), std::uint64_t(0x5EED5EED), std::uint64_t(0x123456789ABCDEF)}) {
        SCOPED_TRACE(drawn);
        cv::theRNG().state = drawn;
        EXPECT_TRUE(PixelsOf(RunTwo(settings, picture, marks)) == onNewThread);
        EXPECT_EQ(cv::theRNG().state, drawn);
    }
}
