// One magic-wand paint step (brush radius 50) on a 24-megapixel picture (6000 x 4000, a uniform
// 3000 x 2000 region on black, the brush inside it), against one cv::floodFill of the same
// picture from the same point with the same tolerance into a mask. Median of 5. Each wand step
// starts from a fresh painter, made outside the timing, so its rim seeds are not yet selected.
#include "Applications/Daxen/Painters/SelWand.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Platform/Proc/DataVideoFF.h"

#include "bench/BenchSupport.h"
#include "bench/PainterRig.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <iostream>

using namespace Kelvor;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int X = 3000;
constexpr int Y = 2000;
// The wand's default tolerance, 10 percent, is a byte tolerance of 10.
constexpr int TOLERANCE = 10;

cv::Mat PlaneMat(const Proc::PlaneView& plane, int type)
{
    return cv::Mat(plane.GetRows(), plane.GetWidth(), type, plane.GetData(),
                   static_cast<std::size_t>(plane.GetPitch()));
}

const SP<Proc::IDataVideo>& Picture()
{
    static const SP<Proc::IDataVideo> picture = [] {
        SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(WIDTH, HEIGHT));
        cv::Mat pixels = PlaneMat(frame->GetPlane(0), CV_8UC3);
        pixels.setTo(cv::Scalar(0, 0, 0));
        pixels(cv::Rect(1500, 1000, 3000, 2000)).setTo(cv::Scalar(200, 50, 50));
        return frame;
    }();
    return picture;
}

void BM_WandPaintStep(benchmark::State& state)
{
    DaxenBench::PainterRig engine(Picture(), Daxen::SettingsPainterSelWand::CLASS_ID, 101,
                                  &Daxen::Painters::DaxenPainterSelWand::Create);
    for (auto _ : state) {
        state.PauseTiming();
        const auto painter = engine.Painter();
        state.ResumeTiming();
        const Daxen::IDaxenDrawer::PaintPatch patch = painter->PaintXY(X, Y);
        benchmark::DoNotOptimize(patch.rect);
        if (patch.rect.Width() != 3000)
            state.SkipWithError("the step did not select the region");
    }
}
DAXEN_MEDIAN_OF_5_MS(BM_WandPaintStep);

void BM_OpenCVFloodFill(benchmark::State& state)
{
    const cv::Mat pixels = PlaneMat(Picture()->GetPlane(0), CV_8UC3);
    cv::Mat image = pixels.clone();
    for (auto _ : state) {
        cv::Mat mask(HEIGHT + 2, WIDTH + 2, CV_8UC1, cv::Scalar(0));
        const int area =
            cv::floodFill(image, mask, cv::Point(X, Y), cv::Scalar(), nullptr,
                          cv::Scalar::all(TOLERANCE), cv::Scalar::all(TOLERANCE),
                          4 | cv::FLOODFILL_MASK_ONLY | cv::FLOODFILL_FIXED_RANGE | (255 << 8));
        benchmark::DoNotOptimize(area);
    }
}
DAXEN_MEDIAN_OF_5_MS(BM_OpenCVFloodFill);

} // namespace

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_WandPaintStep", "BM_OpenCVFloodFill",
                            " (one wand step: fill, closing, merge)");
    });
}
