// The blur of the smooth lasso's Save on a 24-megapixel mask (6000 x 4000) holding one filled
// outline: the same SettingsEffectBlur the painter builds (algorithm 1, DevX = DevY), run through
// CoreUtil::ApplyEffect at the largest deviation an outline asks for (1024) against a small one
// (8). Median of 5, one run each, after one untimed run of each deviation.
// Target: the large deviation at most 2 times the small one.
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <iostream>

using namespace Kelvor;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;

const SP<Proc::IDataVideo>& Shape()
{
    static const SP<Proc::IDataVideo> shape = [] {
        SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
        const Proc::PlaneView plane = frame->GetPlane(0);
        cv::Mat pixels(plane.GetRows(), plane.GetWidth(), CV_8UC1, plane.GetData(),
                       static_cast<std::size_t>(plane.GetPitch()));
        pixels.setTo(0);
        const std::vector<cv::Point> outline = {
            {500, 400}, {5200, 700}, {5600, 3500}, {2500, 3700}, {800, 2600}};
        cv::fillPoly(pixels, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(90));
        return frame;
    }();
    return shape;
}

void Blur(double deviation)
{
    Proc::SettingsEffectBlur blur(Proc::SettingsEffectBlur::Algorithm(1));
    blur.SetDevX(deviation);
    blur.SetDevY(deviation);
    SP<Proc::IDataVideo> frame = Shape()->Copy(Proc::IDataVideo::COPY_DEEP);
    Daxen::CoreUtil::ApplyEffect(blur, frame, nullptr);
    benchmark::DoNotOptimize(frame);
}

void BM_SmoothLassoBlurWide(benchmark::State& state)
{
    Blur(1024.0);
    for (auto _ : state)
        Blur(1024.0);
}

void BM_SmoothLassoBlurNarrow(benchmark::State& state)
{
    Blur(8.0);
    for (auto _ : state)
        Blur(8.0);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_SmoothLassoBlurWide)->Iterations(1);
DAXEN_MEDIAN_OF_5_MS(BM_SmoothLassoBlurNarrow)->Iterations(1);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_SmoothLassoBlurWide", "BM_SmoothLassoBlurNarrow",
                            " (target at most 2)");
    });
}
