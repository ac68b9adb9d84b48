// One clone-stamp step through the engine (stamp 64, a 10-pixel move, the patch showing the
// picture shifted by the tool's offset, converted for display), on a 24-megapixel picture
// against a 1-megapixel one (median of 5): a step costs what its stamp and patch cost, not what
// the picture does (the shifted copy is made once, when the stroke starts); target <= 1.2.
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Platform/Proc/DataVideoFF.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int NO_POINT = IDaxenDrawerPainter::MAX_POS;
constexpr int STEP = 10;
constexpr int MARGIN = 100;

SP<IDaxen> MakeEngine(int width, int height)
{
    const std::string sessionId = "clone-" + std::to_string(width);
    IDaxen::Initializer initializer;
    initializer.productId = "bench product";
    initializer.versionNumber = "1.0";
    initializer.sessionId = sessionId;
    initializer.tempDir = ioPath(DaxenBench::WorkDir("daxen-clone-bench").string() + "/");
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
    // Rows of differing grey, so that the shifted picture differs from the picture.
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (int y = 0; y < height; ++y)
        std::fill_n(plane.GetOffsetPtr(0, y), std::int64_t(width) * 4, std::uint8_t(y * 7));
    initializer.frame = frame;
    auto counter = std::make_shared<int>(0);
    initializer.frameNameGenerator = [counter, sessionId] {
        return sessionId + "-" + std::to_string(++*counter) + ".raw";
    };
    return IDaxen::Create(initializer);
}

void BM_CloneStep(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const SP<IDaxen> engine = MakeEngine(width, height);
    SettingsBrush brush;
    brush.size = 64;
    brush.smooth = 50;
    engine->SetBrush(brush);
    const SP<SettingsPainterClone> clone = MakeSP<SettingsPainterClone>();
    clone->SetOffsetX(-40);
    clone->SetOffsetY(-30);
    clone->SetOpacity(100);
    engine->PaintInit(clone, nullptr);
    int x = MARGIN;
    int y = MARGIN;
    engine->PaintStart(x, y);
    std::int64_t patched = 0;
    for (auto _ : state) {
        x += STEP;
        if (x > width - MARGIN) {
            // A new row, on fresh pixels, outside the measured time.
            state.PauseTiming();
            x = MARGIN;
            y += 70;
            if (y > height - MARGIN)
                y = MARGIN;
            engine->PaintStopWithoutSaving(true);
            engine->PaintStart(x, y);
            state.ResumeTiming();
            continue;
        }
        const IDaxenDrawer::PaintPatch patch = engine->Paint(x, y);
        if (!patch.video)
            throw std::runtime_error("a step changed nothing");
        patched += std::int64_t(patch.rect.Width()) * patch.rect.Height();
        benchmark::DoNotOptimize(patch.video.get());
    }
    engine->PaintStopWithoutSaving(true);
    state.counters["patch_pixels"] =
        benchmark::Counter(double(patched), benchmark::Counter::kAvgIterations);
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
