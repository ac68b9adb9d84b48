// Cost of recording one mask change (MaskUndo::PushMask, the call behind the undo store's
// AddMask(mask, info)), swapping off: the present selection's box is fixed at 256x256 and each
// change repaints a 64x64 rectangle inside it. The work must follow the changed box, not the
// picture: target, the 24-megapixel median at most 1.5 times the 1-megapixel median.
// Baseline in the same run: the same rectangle copied out and the same box counted with
// OpenCV, with no history around it.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/MaskUndo.h"
#include "Platform/Proc/DataVideoFF.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <opencv2/core.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvor;

namespace {

constexpr std::uint32_t BOX_LEFT = 64;
constexpr std::uint32_t BOX_SIDE = 256;
constexpr std::uint32_t CHANGE_LEFT = 128;
constexpr std::uint32_t CHANGE_SIDE = 64;
// Pushes between fresh histories, so the patches kept stay bounded.
constexpr int PUSHES_PER_HISTORY = 1024;

SP<Proc::IDataVideo> MakeMask(int width, int height, bool withChange)
{
    SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(width, height));
    const Proc::PlaneView plane = mask->GetPlane(0);
    for (std::uint32_t y = BOX_LEFT; y < BOX_LEFT + BOX_SIDE; ++y)
        for (std::uint32_t x = BOX_LEFT; x < BOX_LEFT + BOX_SIDE; ++x)
            *plane.GetOffsetPtr(x, y) = 90;
    if (withChange)
        for (std::uint32_t y = CHANGE_LEFT; y < CHANGE_LEFT + CHANGE_SIDE; ++y)
            for (std::uint32_t x = CHANGE_LEFT; x < CHANGE_LEFT + CHANGE_SIDE; ++x)
                *plane.GetOffsetPtr(x, y) = 7;
    return mask;
}

Daxen::MaskInfo ChangeInfo()
{
    Daxen::MaskInfo info;
    info.left = CHANGE_LEFT;
    info.right = CHANGE_LEFT + CHANGE_SIDE;
    info.top = CHANGE_LEFT;
    info.bottom = CHANGE_LEFT + CHANGE_SIDE;
    return info;
}

// Two masks that differ only inside the changed rectangle, pushed in turn.
void PushMask(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const SP<Proc::IDataVideo> masks[2] = {MakeMask(width, height, false),
                                           MakeMask(width, height, true)};
    const Daxen::MaskInfo info = ChangeInfo();
    std::unique_ptr<Daxen::FrameStorage> storage;
    std::unique_ptr<Daxen::MaskUndo> history;
    const auto fresh = [&] {
        history.reset();
        storage = std::make_unique<Daxen::FrameStorage>(ioPath(), [] { return std::string(); });
        history = std::make_unique<Daxen::MaskUndo>(storage.get(), width, height, masks[0],
                                                    Daxen::MaskInfo());
    };
    fresh();
    int pushes = 0;
    for (auto _ : state) {
        if (++pushes == PUSHES_PER_HISTORY) {
            state.PauseTiming();
            fresh();
            pushes = 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(history->PushMask(info, masks[pushes & 1]));
    }
    if (history->GetPixelCount({}) != BOX_SIDE * BOX_SIDE)
        state.SkipWithError("wrong pixel count");
}

// The same bytes without a history: the changed rectangle copied out, the box counted.
void OpenCvBaseline(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const SP<const Proc::IDataVideo> mask = MakeMask(width, height, true);
    const Proc::ConstPlaneView plane = mask->GetPlane(0);
    const cv::Mat image(height, width, CV_8UC1, const_cast<std::uint8_t*>(plane.GetData()),
                        static_cast<std::size_t>(plane.GetPitch()));
    const cv::Rect change(CHANGE_LEFT, CHANGE_LEFT, CHANGE_SIDE, CHANGE_SIDE);
    const cv::Rect box(BOX_LEFT, BOX_LEFT, BOX_SIDE, BOX_SIDE);
    for (auto _ : state) {
        cv::Mat patch = image(change).clone();
        benchmark::DoNotOptimize(patch.data);
        benchmark::DoNotOptimize(cv::countNonZero(image(box)));
    }
}

BENCHMARK(PushMask)
    ->Args({1024, 1024})
    ->Args({6000, 4000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCvBaseline)
    ->Args({1024, 1024})
    ->Args({6000, 4000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Keeps the medians, to print the ratio the target is stated in.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = {
                    run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    // Real and CPU time; CPU time is the steadier one on a busy machine.
    std::map<std::string, std::pair<double, double>> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // The history logs two INFO lines per change; the run measures the work, not the log.
    FLAGS_minloglevel = google::GLOG_WARNING;
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* name : {"PushMask", "OpenCvBaseline"}) {
        const auto small = reporter.medians.find(std::string(name) + "/1024/1024");
        const auto large = reporter.medians.find(std::string(name) + "/6000/4000");
        if (small == reporter.medians.end() || large == reporter.medians.end())
            continue;
        const auto [smallReal, smallCpu] = small->second;
        const auto [largeReal, largeCpu] = large->second;
        std::printf("%s median real: 1 MP %.2f us, 24 MP %.2f us, ratio %.2f; cpu: %.2f us, "
                    "%.2f us, ratio %.2f%s\n",
                    name, smallReal, largeReal, largeReal / smallReal, smallCpu, largeCpu,
                    largeCpu / smallCpu, std::string(name) == "PushMask" ? " (target <= 1.5)" : "");
    }
    return 0;
}
