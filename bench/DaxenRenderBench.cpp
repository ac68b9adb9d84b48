// Rendering the current picture and the tile effect, on a 24-megapixel BGRA frame, in copies of
// the frame measured in the same run (median of 5):
// - IDaxen::GetVideo without a selection, with the output in the stored format (the frame passes
//   through) and with the default ARGB output (one conversion); target <= 1.2 copies.
// - IDaxen::GetVideo with a selection covering the whole frame, drawn by the palette blender,
//   output in the stored format; target <= 3 copies.
// - A 3 x 2 tile through the synchronous IDaxen::ApplyEffect, with the peak resident growth over
//   the run against the canvas plus 3 frames.
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int LARGE_WIDTH = 6000;
constexpr int LARGE_HEIGHT = 4000;
// The 3 x 2 grid on 6000 x 4000 fits into 8192 x 3640: cells of 2730 x 1820.
constexpr std::int64_t CANVAS_BYTES = std::int64_t(2730) * 3 * 1820 * 2 * 4;

const std::filesystem::path& WorkDir()
{
    return DaxenBench::WorkDir("daxen-render-bench");
}

std::int64_t FrameBytes()
{
    return std::int64_t(LARGE_WIDTH) * LARGE_HEIGHT * 4;
}

SP<IDaxen> MakeEngine(const std::string& sessionId)
{
    return DaxenBench::EngineOnFrame(
        WorkDir(), sessionId, DaxenBench::LargeBgraFrame()->Copy(Proc::IDataVideo::COPY_CLONE));
}

void Render(benchmark::State& state, bool passThrough)
{
    const SP<IDaxen> engine = MakeEngine(passThrough ? "pass" : "argb");
    // The engine keeps the BGRA picture it was given.
    if (passThrough)
        engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    for (auto _ : state) {
        SP<Proc::IDataVideo> picture = engine->GetVideo();
        if (!picture)
            throw std::runtime_error("no picture");
        benchmark::DoNotOptimize(picture.get());
    }
}

// The stored format handed out as it is.
void BM_RenderPassThrough(benchmark::State& state)
{
    Render(state, true);
}

// The default ARGB output: one conversion of the frame.
void BM_RenderArgb(benchmark::State& state)
{
    Render(state, false);
}

// A selection of the current tool over the whole picture (every pixel a palette value), drawn by
// the palette blender.
void BM_RenderMasked(benchmark::State& state)
{
    const SP<IDaxen> engine = MakeEngine("masked");
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(LARGE_WIDTH, LARGE_HEIGHT));
    mask->FillPlane(0, 255);
    const auto painter = MakeSP<SettingsPainterSelBrush>();
    painter->SetCurrentTool(IToolsId::CROP);
    MaskInfo info;
    info.right = LARGE_WIDTH;
    info.bottom = LARGE_HEIGHT;
    info.infoEx = MaskInfo::MaskInfoEx(
        painter, Blender::IBlender::Initializer(Blender::IBlender::Initializer::MASK_TYPE_PALETTE,
                                                Proc::Color::Black(0), false));
    engine->Add(SettingsCore(), engine->GetVideoPure(), mask, info);
    engine->SetCurrentTool(IToolsId::CROP);
    for (auto _ : state) {
        SP<Proc::IDataVideo> picture = engine->GetVideo();
        if (!picture)
            throw std::runtime_error("no picture");
        benchmark::DoNotOptimize(picture.get());
    }
}

void BM_CopyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        SP<Proc::IDataVideo> copy =
            DaxenBench::LargeBgraFrame()->Copy(Proc::IDataVideo::COPY_CLONE);
        benchmark::DoNotOptimize(copy.get());
    }
}

std::int64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_maxrss) * 1024;
}

std::int64_t g_tileGrowth = 0;

// A 3 x 2 tile with empty cells: the resizes, copies and canvas of the effect alone.
void BM_Tile3x2(benchmark::State& state)
{
    const SP<IDaxen> engine = MakeEngine("tile");
    const auto tile = MakeSP<TileSettings>(3, 2);
    const std::int64_t before = PeakResidentBytes();
    for (auto _ : state) {
        state.PauseTiming();
        SettingsCore step;
        step.effects.effects = {tile};
        step.effects.synchronous = true;
        IDaxenDrawer::IDataVideoList frames{
            DaxenBench::LargeBgraFrame()->Copy(Proc::IDataVideo::COPY_CLONE)};
        state.ResumeTiming();
        engine->ApplyEffect(frames, step, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
        if (frames.front()->GetFrameInfo().width != LARGE_WIDTH)
            throw std::runtime_error("the tile changed the picture's size");
    }
    g_tileGrowth = std::max(g_tileGrowth, PeakResidentBytes() - before);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_RenderPassThrough)->MinTime(1);
DAXEN_MEDIAN_OF_5_MS(BM_RenderArgb)->MinTime(1);
DAXEN_MEDIAN_OF_5_MS(BM_RenderMasked)->MinTime(1);
DAXEN_MEDIAN_OF_5_MS(BM_CopyFrame)->MinTime(1);
// The tile first among the large allocations would hide its growth behind the others' peaks, so
// it runs last; its growth is over the frames already resident.
DAXEN_MEDIAN_OF_5_MS(BM_Tile3x2)->Iterations(3);

int main(int argc, char** argv)
{
    FLAGS_minloglevel = 2;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        const auto copy = reporter.Find("BM_CopyFrame");
        if (!copy || copy->time <= 0)
            return;
        for (const char* name : {"BM_RenderPassThrough", "BM_RenderArgb"})
            if (const auto render = reporter.Find(name))
                std::cout << name << " " << render->time << " ms: " << render->time / copy->time
                          << " copies of the frame (one copy " << copy->time
                          << " ms; target <= 1.2)\n";
        if (const auto masked = reporter.Find("BM_RenderMasked"))
            std::cout << "BM_RenderMasked " << masked->time << " ms: " << masked->time / copy->time
                      << " copies of the frame (target <= 3)\n";
        if (const auto tile = reporter.Find("BM_Tile3x2"))
            std::cout << "BM_Tile3x2 " << tile->time << " ms, " << tile->time / copy->time
                      << " copies; peak resident growth " << g_tileGrowth / 1048576.0
                      << " MiB against the canvas plus 3 frames "
                      << (CANVAS_BYTES + 3 * FrameBytes()) / 1048576.0 << " MiB\n";
    });
}
