// A brush-masked package preview after a mask change only, on 24 megapixels: the cached
// foreground and background are blended again through the new mask. It counts the full-frame
// copies of a run and the effect-list runs (there should be none), against one plain copy of
// the frame's bytes.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/EffectsPackageWithBrush.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include "bench/BenchSupport.h"
#include "bench/PainterRig.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <atomic>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

using namespace Kelvor;

namespace {

// Drives a brush painter through a test rig and times only the preview that follows a mask change.
// Both effect lists of the package resolve to one recording effect, which raises a process-wide
// run counter. A first preview outside the timing runs the lists; from then on each iteration
// paints a new spot with the clock stopped and times PaintEffect with the same request. The
// differences in the run counter and in the deep-copy counter become the reported figures and
// decide whether the benchmark fails.
constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;

// Kept outside the effect because the factory creates a new effect object for each run. It is
// never reset, so readers must compare two readings.
std::atomic<int> g_listRuns{0};

// The list effect: counts its runs and hands back a brightened copy.
class RecordingEffect : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    // Valid only after SetSettings, since the stored pointer is null until then.
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    void Process(SP<Proc::IDataVideo>& frame) override
    {
        ++g_listRuns;
        // Brightens a copy and swaps the handle, so other holders of the incoming frame still see
        // its old pixels.
        SP<Proc::IDataVideo> result = frame->Copy(Proc::IDataVideo::COPY_DEEP);
        const Proc::PlaneView plane = result->GetPlane(0);
        // Treats the plane as single-channel bytes, so the scalar reaches every colour; with three
        // channels it would change only the first. The pitch skips row padding, and the addition
        // saturates: 90 becomes 110, while 250 would stop at 255.
        cv::Mat(plane.GetRows(), int(plane.GetRowBytes()), CV_8UC1, plane.GetData(),
                std::size_t(plane.GetPitch())) += cv::Scalar(20);
        frame = result;
    }

private:
    std::unique_ptr<Proc::Settings> m_settings;
};

// Runs each effect of a step through the process-wide factory, as the engine's synchronous
// application does.
void ApplyThroughFactory(Daxen::IDaxenDrawer::IDataVideoList& frames, Daxen::SettingsCore& settings)
{
    // Effects run in list order on the front frame. Process takes the handle by reference, so each
    // effect receives the result of the one before.
    for (const auto& effect : settings.effects.effects) {
        const SP<Proc::IOneInputEffectVideo> run =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                effect->GetEffectSettings().GetClassId(), Proc::ImplNames::DEFAULT);
        run->SetSettings(effect->GetEffectSettings());
        run->Process(frames.front());
    }
}

// Built on the first call and shared by both benchmarks, so callers must not write to its pixels.
const SP<Proc::IDataVideo>& Picture()
{
    static const SP<Proc::IDataVideo> picture = [] {
        SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(WIDTH, HEIGHT));
        const Proc::PlaneView plane = frame->GetPlane(0);
        cv::Mat(plane.GetRows(), int(plane.GetRowBytes()), CV_8UC1, plane.GetData(),
                std::size_t(plane.GetPitch()))
            .setTo(cv::Scalar(90));
        return frame;
    }();
    return picture;
}

// Gives foreground and background different effect classes, so each needs its own registration in
// the benchmark.
Daxen::EffectsSettings Request()
{
    Daxen::SettingsEffectMaskBlender package;
    package.foregroundEffects = {
        Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSepia::CLASS_ID)};
    package.backgroundEffects = {
        Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectPixelate::CLASS_ID)};
    package.useExternalMask = true;
    package.blendingStrength = 128;
    Daxen::EffectsSettings request;
    request.effects = {MakeSP<Daxen::EffectsPackageWithBrushSettings>(package)};
    return request;
}

// A running total for BGR24, the picture's format; copies of frames in other formats do not show
// up in it.
std::uint64_t FrameCopies()
{
    return Proc::DataVideoFF::DeepCopyCount(PIX_FMT_BGR24);
}

void BM_PackageBrushMaskChange(benchmark::State& state)
{
    // Both registrations precede the rig and so outlive it, keeping the recording effects in place
    // until the painter is gone.
    const Proc::ScopedEffectRegistration sepia = Proc::ScopedEffectRegistration::One(
        Proc::SettingsEffectSepia::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<RecordingEffect>(); });
    const Proc::ScopedEffectRegistration pixelate = Proc::ScopedEffectRegistration::One(
        Proc::SettingsEffectPixelate::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<RecordingEffect>(); });
    DaxenBench::PainterRig engine(Picture(), Daxen::SettingsPainterOneInputEffectBrush::CLASS_ID,
                                  301, &Daxen::Painters::DaxenPainterEffectsPackageBrush::Create);
    // Set before the first preview, so that the lists it runs go through the factory and reach the
    // recording effects.
    engine.drawer.applyEffect = &ApplyThroughFactory;
    const auto painter = engine.Painter();
    const Daxen::EffectsSettings request = Request();
    std::atomic<int> previews{0};
    const Daxen::IDaxenPainter::FrameCallback shown = [&](SP<Proc::IDataVideo>) { ++previews; };
    painter->Start(WIDTH / 2, HEIGHT / 2);
    painter->PaintXY(WIDTH / 2, HEIGHT / 2);
    painter->PaintEffect(request, shown, false);
    // Read after the first preview, so the list runs that fill the cache are not held against the
    // timed ones.
    const int warmRuns = g_listRuns.load();
    std::uint64_t copies = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Moves the brush on every iteration, so consecutive strokes never hit the same spot: step
        // 1 paints at x = 3040, step 49 at 4960, and step 50 returns to 3000, all within the
        // 6000-pixel width.
        painter->PaintXY(WIDTH / 2 + 40 * (++step % 50), HEIGHT / 2);
        // Taken after PaintXY, so copies made while painting the mask are not charged to the
        // preview.
        const std::uint64_t before = FrameCopies();
        state.ResumeTiming();
        painter->PaintEffect(request, shown, false);
        state.PauseTiming();
        copies += FrameCopies() - before;
        // The timer has to be running again when the body ends, because the next PauseTiming and
        // the end of the loop both stop it.
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["frame_copies"] = double(copies) / runs;
    state.counters["list_runs"] = double(g_listRuns.load() - warmRuns) / runs;
    // Checks the total, not each run: with 10 iterations 40 copies pass and 41 fail, even if a
    // single run made the additional one.
    if (copies > 4 * std::uint64_t(state.iterations()))
        state.SkipWithError("more than four copies of the frame per run");
    if (g_listRuns.load() != warmRuns)
        state.SkipWithError("a mask change ran an effect list");
}
DAXEN_MEDIAN_OF_5_MS(BM_PackageBrushMaskChange);

// The same bytes through one plain copy.
void BM_PlainFrameCopy(benchmark::State& state)
{
    // The cast selects the const GetPlane, which gives a read-only view of the shared picture.
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*Picture()).GetPlane(0);
    // Allocated once outside the loop, so unlike the frame copies inside a preview, this baseline
    // pays for no allocation per iteration.
    std::unique_ptr<std::uint8_t[]> target(new std::uint8_t[std::size_t(plane.GetSize())]);
    for (auto _ : state) {
        std::memcpy(target.get(), plane.GetData(), std::size_t(plane.GetSize()));
        // Makes the target's address escape, so the compiler cannot treat the copy's destination
        // as unused.
        benchmark::DoNotOptimize(target.get());
    }
}
DAXEN_MEDIAN_OF_5_MS(BM_PlainFrameCopy);

} // namespace

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_PackageBrushMaskChange", "BM_PlainFrameCopy",
                            " (a cached package blended through a changed mask, in plain copies)");
    });
}
