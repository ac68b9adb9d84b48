// One clone-stamp step through the engine (stamp 64, a 10-pixel move, the patch showing the
// picture shifted by the tool's offset, converted for display), on a 24-megapixel picture
// against a 1-megapixel one (median of 5): a step costs what its stamp and patch cost, not what
// the picture does (the shifted copy is made once, when the stroke starts); target <= 1.2.
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Platform/Proc/DataVideoFF.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <algorithm>
#include <iostream>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

void BM_CloneStep(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
    // Rows of differing grey, so that the shifted picture differs from the picture.
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (int y = 0; y < height; ++y)
        std::fill_n(plane.GetOffsetPtr(0, y), std::int64_t(width) * 4, std::uint8_t(y * 7));
    const SP<IDaxen> engine = DaxenBench::EngineOnFrame(DaxenBench::WorkDir("daxen-clone-bench"),
                                                        "clone-" + std::to_string(width), frame);
    const SP<SettingsPainterClone> clone = MakeSP<SettingsPainterClone>();
    clone->SetOffsetX(-40);
    clone->SetOffsetY(-30);
    clone->SetOpacity(100);
    DaxenBench::StepStroke(state, *engine, clone, width, height);
}

} // namespace

BENCHMARK(BM_CloneStep)
    ->Args({1000, 1000})
    ->Args({6000, 4000})
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    FLAGS_minloglevel = google::GLOG_WARNING;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_CloneStep/6000/4000", "BM_CloneStep/1000/1000",
                            " (target <= 1.2)");
    });
}
