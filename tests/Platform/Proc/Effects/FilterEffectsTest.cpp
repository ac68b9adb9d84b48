// Morphology, blur and the frame downloader.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include "tests/Support/ProgressRecorder.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <limits>
#include <thread>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

// The numbers are cast to the enums unchecked, so a test can also pass values the effect must
// refuse, such as operation 9 or kernel 7.
SettingsEffectMorphology Morph(std::uint32_t operation, int size, std::uint32_t kernel = 0,
                               int iterations = 1)
{
    return SettingsEffectMorphology(SettingsEffectMorphology::Operation(operation), size,
                                    SettingsEffectMorphology::Kernel(kernel), iterations);
}

// The single 255 pixel at (3, 3) has three empty pixels on each side, so two dilations of size 1
// reach only columns and rows 1 to 5 and stay clear of the border.
const std::vector<const char*> DOT = {".......", ".......", ".......", "...#...",
                                      ".......", ".......", "......."};

} // namespace

TEST(Morphology, GrowsAndShrinksByTheKernel)
{
    // What size 1 makes of the dot: the size is the reach to each side, not the width, so one
    // pixel becomes 3 by 3. The erode case takes the same square back to the dot.
    const std::vector<const char*> square = {".......", ".......", "..###..", "..###..",
                                             "..###..", ".......", "......."};
    const struct Case {
        const char* name;
        std::vector<const char*> input;
        SettingsEffectMorphology settings;
        std::vector<const char*> expected;
    } cases[] = {
        {"dilate square", DOT, Morph(2, 1), square},
        {"dilate cross",
         DOT,
         Morph(2, 1, 1),
         {".......", ".......", "...#...", "..###..", "...#...", ".......", "......."}},
        {"dilate twice",
         DOT,
         Morph(2, 1, 0, 2),
         {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}},
        {"erode", square, Morph(1, 1), DOT},
        {"close a gap",
         {".......", ".......", ".......", "..#.#..", ".......", ".......", "......."},
         Morph(4, 1),
         {".......", ".......", ".......", "..###..", ".......", ".......", "......."}},
        {"open removes a dot", DOT, Morph(3, 1), {}},
        {"operation 0 keeps", DOT, Morph(0, 3), DOT},
    };
    // Each case builds its own input mask, so no run can see pixels that an earlier one changed.
    for (const auto& c : cases)
        EXPECT_EQ(PixelsOf(RunOne(c.settings, Mask(7, 7, c.input))),
                  PixelsOf(Mask(7, 7, c.expected)))
            << c.name;
    // Each call departs from a valid one in a single value, first the operation and then the
    // kernel, so the two refusals are tested apart.
    EXPECT_THROW(RunOne(Morph(9, 1), Mask(5, 5)), EffectException);
    EXPECT_THROW(RunOne(Morph(1, 1, 7), Mask(5, 5)), EffectException);
}

TEST(Blur, SpreadsDetailAndKeepsFlatAreas)
{
    SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(1));
    settings.SetDevX(1.0);
    settings.SetDevY(1.0);
    const SP<IDataVideo> dot =
        Mask(7, 7, {".......", ".......", ".......", "...#...", ".......", ".......", "......."});
    const SP<IDataVideo> blurred = RunOne(settings, dot);
    // The centre gives up part of its 255 to its neighbours, equally to the left and right.
    EXPECT_LT(At(blurred, 3, 3), 255);
    EXPECT_GT(At(blurred, 2, 3), 0);
    EXPECT_EQ(At(blurred, 2, 3), At(blurred, 4, 3)) << "symmetric";
    // RunOne holds its own pointer, so dot still refers to the input frame even when the effect
    // hands back another one.
    EXPECT_EQ(At(dot, 3, 3), 255) << "the input is left alone";

    const SP<IDataVideo> flat = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(6, 4));
    flat->Fill(Color(40, 80, 120, 200));
    // A mean or a median of equal values is that value, for each channel. This also covers the
    // borders: taking the pixels beyond the frame as black would darken the edges.
    for (std::uint32_t algorithm : {0u, 1u, 2u}) {
        const SettingsEffectBlur each{SettingsEffectBlur::Algorithm(algorithm)};
        EXPECT_EQ(PixelsOf(RunOne(each, flat)), PixelsOf(flat)) << algorithm;
    }

    // With no iterations the very same frame must come back: this compares the pointers, not the
    // pixels.
    SettingsEffectBlur none = settings;
    none.SetIterations(0);
    EXPECT_EQ(RunOne(none, dot), dot);
}

// The window the box and the median derive from the deviation does not fit an int for a far
// deviation: they refuse it, leaving the frame, while the Gaussian still blurs as with the
// largest deviation it takes.
TEST(Blur, AFarDeviationIsRefusedByTheBoxAndTheMedianOnly)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_GRAY8, 9, 7);
    const std::vector<std::uint8_t> before = PixelsOf(frame);
    SettingsEffectBlur capped(SettingsEffectBlur::Algorithm(1));
    capped.SetDevX(8192.0);
    const std::vector<std::uint8_t> gaussian = PixelsOf(RunOne(capped, frame));
    // 4e8 itself still fits an int, whose largest value is 2147483647, so there it is the derived
    // window that overflows; the other deviations are beyond an int themselves.
    for (const double deviation : {4e8, 1e300, std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::infinity()}) {
        for (const std::uint32_t algorithm : {0u, 2u}) {
            SettingsEffectBlur settings{SettingsEffectBlur::Algorithm(algorithm)};
            settings.SetDevX(deviation);
            EXPECT_THROW(RunOne(settings, frame), EffectException)
                << "algorithm " << algorithm << ", deviation " << deviation;
        }
        SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(1));
        settings.SetDevX(deviation);
        EXPECT_EQ(PixelsOf(RunOne(settings, frame)), gaussian) << "deviation " << deviation;
    }
    // All the runs above share this one frame, so the check covers the refused runs and the
    // Gaussian ones alike.
    EXPECT_EQ(PixelsOf(frame), before);
}

TEST(Blur, PlanesMaskLeavesUnselectedBytes)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, 6, 6);
    SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(0));
    // Bits 0 to 2 select bytes 0 to 2 of a pixel; bit 3 is clear, so byte 3 must stay.
    settings.SetPlanesMask(0x7); // blue, green and red; alpha stays
    const SP<IDataVideo> blurred = RunOne(settings, frame);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(blurred, x, y, 3), At(frame, x, y, 3));
    // Without this check an effect that blurs nothing at all would pass.
    EXPECT_NE(PixelsOf(blurred), PixelsOf(frame));
}

TEST(FrameDownloader, HandsTheFrameOn)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_YUV420P, 4, 4);
    EXPECT_EQ(RunOne(SettingsFrameDownloader(), frame), frame);
}

// The engine hands one downloader to every application and preview, which run on their threads
// at once: each run is counted.
TEST(FrameDownloader, CountsTheRunsOfSeveralThreadsAtOnce)
{
    const SP<IOneInputEffectVideo> downloader =
        Factory()->CreateOneInputEffect(SettingsFrameDownloader::CLASS_ID, ImplNames::DEFAULT);
    constexpr int RUNS = 20000;
    // Each thread makes its own frame, so the downloader is the only object they share.
    const auto run = [&downloader] {
        SP<IDataVideo> frame = PatternFrame(PIX_FMT_GRAY8, 2, 2);
        for (int i = 0; i < RUNS; ++i)
            downloader->Process(frame);
    };
    std::thread other(run);
    run();
    // The join comes before the count is read, so the other thread's runs are all in: 20000 from
    // each make 40000, and a single lost increment would show.
    other.join();
    EXPECT_EQ(downloader->GetStatistics().Find("Runs")->GetInt64(), 2 * RUNS);
}

TEST(Blur, AStoppedRunLeavesTheFrame)
{
    const auto progress = MakeSP<Testing::ProgressRecorder>();
    // The stop is requested before Process starts, so none of the three iterations may reach the
    // frame.
    progress->RequestStop();
    SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(1));
    settings.SetIterations(3);
    const auto effect =
        Factory()->CreateOneInputEffect(SettingsEffectBlur::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->SetProgressController(progress);
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_RGB24, 6, 6);
    SP<IDataVideo> result = frame;
    effect->Process(result);
    EXPECT_EQ(result, frame);
    EXPECT_EQ(PixelsOf(frame), PixelsOf(PatternFrame(PIX_FMT_RGB24, 6, 6)));
}

// A short kernel runs as OpenCV's own Gaussian over each stripe of rows: the stripes' seams do
// not show, and the result is the whole plane's.
TEST(Blur, AShortKernelInStripesIsTheWholePlanesGaussian)
{
    // Tall enough for several stripes.
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_GRAY8, 2000, 12000);
    SettingsEffectBlur settings(SettingsEffectBlur::Algorithm(1));
    settings.SetDevX(4.0);
    settings.SetDevY(4.0);
    const SP<IDataVideo> blurred = RunOne(settings, frame);
    const ConstPlaneView in = AsConst(frame).GetPlane(0);
    // The Mat wraps the plane's memory without copying it, hence the pitch as its step, since rows
    // may be padded. OpenCV takes a non-const pointer, but source is only read.
    const cv::Mat source(in.GetRows(), in.GetWidth(), CV_8UC1,
                         const_cast<std::uint8_t*>(in.GetData()), std::size_t(in.GetPitch()));
    cv::Mat expected;
    // The empty size lets OpenCV derive the kernel from the deviation: for 8-bit pixels, 4.0 gives
    // 4 * 3 * 2 + 1 = 25. The border mode has to match the effect's, or the outer pixels would
    // differ.
    cv::GaussianBlur(source, expected, cv::Size(), 4.0, 4.0, cv::BORDER_REPLICATE);
    const ConstPlaneView out = AsConst(blurred).GetPlane(0);
    const cv::Mat result(out.GetRows(), out.GetWidth(), CV_8UC1,
                         const_cast<std::uint8_t*>(out.GetData()), std::size_t(out.GetPitch()));
    // NORM_INF is the largest difference of any pixel, so one value off by 1 at a seam already
    // fails.
    EXPECT_EQ(cv::norm(result, expected, cv::NORM_INF), 0.0);
}
