// One brush step of the selection brush through the engine (stamp 64, a 10-pixel move, the
// patch blended and converted for display), on a 24-megapixel picture against a 1-megapixel
// one (median of 5): a step costs what its stamp and patch cost, not what the picture does;
// target <= 1.2.
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Proc/DataVideoFF.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <iostream>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

void BM_BrushStep(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
    frame->FillPlane(0, 0x80);
    const SP<IDaxen> engine = DaxenBench::EngineOnFrame(DaxenBench::WorkDir("daxen-paint-bench"),
                                                        "paint-" + std::to_string(width), frame);
    DaxenBench::StepStroke(state, *engine, MakeSP<SettingsPainterSelBrush>(), width, height);
}

} // namespace

BENCHMARK(BM_BrushStep)
    ->Args({1000, 1000})
    ->Args({6000, 4000})
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    FLAGS_minloglevel = google::GLOG_WARNING;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_BrushStep/6000/4000", "BM_BrushStep/1000/1000",
                            " (target <= 1.2)");
    });
}
