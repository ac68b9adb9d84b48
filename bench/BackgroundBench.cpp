// Rendering a foreground item over its background on a 24-megapixel BGRA picture through
// IDaxen::GetVideoRenderable, in copies of the frame measured in the same run (median of 5):
// - a 2000 x 1500 opaque foreground, unscaled and unturned, with the default ARGB output and
//   with the output in the stored format; target <= 6 copies.
// - the same foreground scaled by 1.5 and turned by 30 degrees, default output.
#include "Applications/Daxen/CoreSettings/BackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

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

// One directory serves all engines of the program, which is why each benchmark passes a session id
// of its own to MakeEngine.
const std::filesystem::path& WorkDir()
{
    return DaxenBench::WorkDir("daxen-background-bench");
}

// An engine whose current step is a colour background with a visible foreground item.
SP<IDaxen> MakeEngine(const std::string& sessionId, double scale, double angle)
{
    // The engine gets its own copy, because the large frame is shared by the whole program and
    // must stay unwritten.
    const SP<IDaxen> engine = DaxenBench::EngineOnFrame(
        WorkDir(), sessionId, DaxenBench::LargeBgraFrame()->Copy(Proc::IDataVideo::COPY_CLONE));

    SettingsCore step;
    step.background = MakeSP<BackgroundSettings>();
    step.background->color = Proc::Color(20, 40, 60, 255);
    SP<Proc::IDataVideo> background =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(LARGE_WIDTH, LARGE_HEIGHT));
    // The pixels are filled with the colour the settings declare, so the step's picture and its
    // description agree.
    background->Fill(step.background->color);
    engine->Add(step, background, nullptr, MaskInfo());

    SP<Proc::IDataVideo> cutOut =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(2000, 1500));
    cutOut->Fill(Proc::Color(200, 100, 50, 255));
    ShapeInfo item(*ForegroundInfo::Create(IToolsId::NONE));
    item->Position().SetX(0.4);
    item->Position().SetY(0.6);
    item->Position().SetAngle(angle);
    // A reference into item, so the two setters below change the item itself. They have to run
    // before SetShape hands it to the engine.
    ScaleType& itemScale = item->ToForegroundInfo().GetRenderingType().Scale();
    itemScale.SetX(scale);
    itemScale.SetY(scale);
    engine->SetShape(item, cutOut);
    if (engine->IsVideoRenderable())
        throw std::runtime_error("the step has no background");
    return engine;
}

// The engine is built by the caller before the loop starts, so its setup stays out of the measured
// time. A missing picture or one of another width throws, so that a failed render is not reported
// as a fast one.
void Render(benchmark::State& state, const SP<IDaxen>& engine)
{
    for (auto _ : state) {
        SP<Proc::IDataVideo> picture = engine->GetVideoRenderable();
        if (!picture || picture->GetFrameInfo().width != LARGE_WIDTH)
            throw std::runtime_error("no picture");
        benchmark::DoNotOptimize(picture.get());
    }
}

// The library may call this function several times, for the repetitions and to find an iteration
// count. Each call makes a new engine under the same session id, and the function's hold on it
// ends with the call, before the next one starts.
void BM_ForegroundArgb(benchmark::State& state)
{
    Render(state, MakeEngine("argb", 1.0, 0.0));
}

void BM_ForegroundPassThrough(benchmark::State& state)
{
    const SP<IDaxen> engine = MakeEngine("pass", 1.0, 0.0);
    // BGRA is the format of the frame, the background and the foreground alike. It is set before
    // Render, so that every measured iteration uses it.
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    Render(state, engine);
}

void BM_ForegroundScaledTurned(benchmark::State& state)
{
    Render(state, MakeEngine("turned", 1.5, 30.0));
}

// The baseline of the ratios: one clone of the 6000 x 4000 x 4 = 96,000,000 bytes of pixels an
// iteration. The copy is let go inside the loop, as the picture is in Render.
void BM_CopyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        SP<Proc::IDataVideo> copy =
            DaxenBench::LargeBgraFrame()->Copy(Proc::IDataVideo::COPY_CLONE);
        benchmark::DoNotOptimize(copy.get());
    }
}

} // namespace

// None of these takes arguments, so the reporter also files each median under the bare function
// name, which main looks up. All four share one unit and wall-clock time, without which the
// division in main would mean nothing.
DAXEN_MEDIAN_OF_5_MS(BM_ForegroundArgb)->MinTime(1);
DAXEN_MEDIAN_OF_5_MS(BM_ForegroundPassThrough)->MinTime(1);
DAXEN_MEDIAN_OF_5_MS(BM_ForegroundScaledTurned)->MinTime(1);
DAXEN_MEDIAN_OF_5_MS(BM_CopyFrame)->MinTime(1);

int main(int argc, char** argv)
{
    // Drops glog's INFO and WARNING messages, which would otherwise mix with the report and add to
    // the measured time.
    FLAGS_minloglevel = 2;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        // Null when a command-line filter left the baseline out; then no ratio is printed. A
        // render that was filtered out is skipped alone. For example, 30 ms against a copy of 6 ms
        // prints 5 copies; the target is only shown and does not affect the exit code.
        const auto copy = reporter.Find("BM_CopyFrame");
        if (!copy || copy->time <= 0)
            return;
        for (const char* name :
             {"BM_ForegroundArgb", "BM_ForegroundPassThrough", "BM_ForegroundScaledTurned"})
            if (const auto render = reporter.Find(name))
                std::cout << name << " " << render->time << " ms: " << render->time / copy->time
                          << " copies of the frame (one copy " << copy->time
                          << " ms; target <= 6)\n";
    });
}
