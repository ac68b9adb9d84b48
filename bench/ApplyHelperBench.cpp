// The apply-helper plumbing around a no-op effect on a 24-megapixel BGRA frame: PrepareFrames
// (the alpha plane kept aside) and Postprocess (conversion to BGRA and the alpha put back) of the
// general helper, against one memcpy of the frame in the same run. The helpers prescribe k = 3
// full-frame passes (alpha extraction, conversion, alpha insertion); target: at most 3 x k
// memcpy times.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>

namespace {

using namespace Kelvor;
using namespace Kelvor::Daxen;

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int PASSES = 3;
constexpr int RUNS = 9;

// The median of RUNS timings of body, in milliseconds.
double MedianMs(const std::function<void()>& body)
{
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[RUNS / 2];
}

} // namespace

int main()
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
    frame->FillPlane(0, 200);
    const auto plane = frame->GetPlane(0);
    const std::size_t bytes = std::size_t(plane.GetPitch()) * std::size_t(plane.GetRows());
    std::vector<std::uint8_t> target(bytes);

    const double memcpyMs = MedianMs([&] {
        std::memcpy(target.data(), plane.GetData(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    });

    const auto timer = Core::PerformanceTimer::Create();
    SP<IDaxenUndo> undo;
    const IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSepia::CLASS_ID);
    const SettingsCore core;
    const double helperMs = MedianMs([&] {
        const auto helper =
            Helpers::ApplyEffectHelper::Create(*timer, undo, HelperSettings::APPLY_WITH_MASK);
        IDaxenDrawer::IDataVideoList frames{frame, nullptr};
        helper->PrepareFrames(frames, effect, core);
        // The no-op effect leaves frames[0] as it is.
        SP<Proc::IDataVideo> result = frames[0];
        helper->Postprocess(result);
        benchmark::DoNotOptimize(result.get());
    });

    // Where the time goes: the alpha kept aside, and the conversion with the alpha put back.
    const auto alphaHelper =
        Helpers::ApplyEffectHelper::Create(*timer, undo, HelperSettings::APPLY_WITH_MASK);
    auto& alpha = dynamic_cast<Helpers::AlphaHelper&>(*alphaHelper);
    const double extractMs = MedianMs([&] { alpha.SaveAlpha(frame); });
    const double restoreMs = MedianMs([&] {
        SP<Proc::IDataVideo> result = frame;
        alpha.RestoreAlpha(result);
        benchmark::DoNotOptimize(result.get());
    });

    const double ratio = helperMs / memcpyMs;
    std::cout << "frame: " << WIDTH << " x " << HEIGHT << " BGRA, " << bytes / (1024.0 * 1024.0)
              << " MiB\n"
              << "memcpy of the frame:            " << memcpyMs << " ms\n"
              << "PrepareFrames + Postprocess:    " << helperMs << " ms\n"
              << "  of which SaveAlpha:          " << extractMs << " ms (" << extractMs / memcpyMs
              << " memcpys)\n"
              << "  of which RestoreAlpha:       " << restoreMs << " ms (" << restoreMs / memcpyMs
              << " memcpys)\n"
              << "ratio: " << ratio << " memcpys; prescribed passes k = " << PASSES
              << ", target <= " << 3 * PASSES << ": " << (ratio <= 3 * PASSES ? "met" : "NOT met")
              << "\n";
    return 0;
}
