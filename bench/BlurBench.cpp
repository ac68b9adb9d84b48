// The blur effect's Gaussian on a 24-megapixel selection mask (6000 x 4000, one byte a pixel)
// at deviation 1024, which goes through BoxGaussBlur (a kernel over cells of 128 x 128 pixels,
// interpolated back), against the same effect at deviation 8, which goes through the Gaussian
// kernel: the cost should not grow with the deviation. Deviation 25 shows BoxGaussBlur where
// its cells are smallest. The kernel at deviation 1024 is left out, it takes minutes. Median of
// 5; each measurement starts after one untimed run.
// Target: at most 2 times the baseline.
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <iostream>

using namespace Kelvor;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;

// Soft-edged blobs over a ramp, so that neither side meets a flat plane.
const SP<Proc::IDataVideo>& Mask()
{
    static const SP<Proc::IDataVideo> mask = [] {
        SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
        const Proc::PlaneView plane = frame->GetPlane(0);
        cv::Mat pixels(plane.GetRows(), plane.GetWidth(), CV_8UC1, plane.GetData(),
                       static_cast<std::size_t>(plane.GetPitch()));
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                pixels.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>((x + y) / 40);
        for (int i = 0; i < 200; ++i)
            cv::circle(pixels, cv::Point((i * 997) % WIDTH, (i * 613) % HEIGHT), 40 + i % 150,
                       cv::Scalar(255 - i % 64), cv::FILLED);
        return frame;
    }();
    return mask;
}

void Blur(benchmark::State& state, double deviation)
{
    const auto effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        Proc::SettingsEffectBlur::CLASS_ID, Proc::ImplNames::DEFAULT);
    Proc::SettingsEffectBlur settings(Proc::SettingsEffectBlur::Algorithm(1));
    settings.SetDevX(deviation);
    settings.SetDevY(deviation);
    effect->SetSettings(settings);
    const auto run = [&] {
        SP<Proc::IDataVideo> frame = Mask();
        effect->Process(frame);
        benchmark::DoNotOptimize(frame.get());
    };
    run();
    for (auto _ : state)
        run();
}

void BM_BlurDeviation1024(benchmark::State& state)
{
    Blur(state, 1024.0);
}

// Just above BOX_GAUSS_MIN_DEVIATION, where the cells are smallest (3 x 3 pixels).
void BM_BlurDeviation25(benchmark::State& state)
{
    Blur(state, 25.0);
}

void BM_BlurDeviation8(benchmark::State& state)
{
    Blur(state, 8.0);
}

// The kernel itself at deviation 8, outside the effect (no copy of the frame).
void BM_OpenCvGaussian8(benchmark::State& state)
{
    const Proc::PlaneView plane = Mask()->GetPlane(0);
    const cv::Mat pixels(plane.GetRows(), plane.GetWidth(), CV_8UC1, plane.GetData(),
                         static_cast<std::size_t>(plane.GetPitch()));
    cv::Mat blurred;
    const auto run = [&] {
        cv::GaussianBlur(pixels, blurred, cv::Size(), 8.0, 8.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(blurred.data);
    };
    run();
    for (auto _ : state)
        run();
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_BlurDeviation1024);
DAXEN_MEDIAN_OF_5_MS(BM_BlurDeviation25);
DAXEN_MEDIAN_OF_5_MS(BM_BlurDeviation8);
DAXEN_MEDIAN_OF_5_MS(BM_OpenCvGaussian8);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_BlurDeviation1024", "BM_BlurDeviation8",
                            " (target <= 2)");
        reporter.PrintRatio(std::cout, "BM_BlurDeviation25", "BM_BlurDeviation8", "");
        reporter.PrintRatio(std::cout, "BM_BlurDeviation1024", "BM_OpenCvGaussian8", "");
    });
}
