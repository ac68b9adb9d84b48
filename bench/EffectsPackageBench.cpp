// A package preview through the engine on a 24-megapixel picture, of an effect that changes
// nothing, against one deep copy of that picture measured in the same run (median of 5): what
// the preview costs beyond its effect, in copies of the frame; target <= 3.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Times repeated package previews inside one open stroke, with the real engine and painter
// settings but an effect that leaves the frame alone. The do-nothing effect is registered in place
// of the sepia effect, so a request naming sepia reaches it through the normal effect lookup. An
// event handler counts the temporary frames the engine shows, and that count must equal the number
// of timed calls. A second benchmark deep-copies the same kind of picture, and the program prints
// the first time as a ratio of the second.
constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int NO_POINT = IDaxenDrawerPainter::MAX_POS;
// The tool and the request both carry this name, so the preview asks for the same package the
// stroke was started with.
const std::string PACKAGE = "bench package";

class NoOp : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    // Dereferences the stored clone, so SetSettings must have been called first; before that the
    // pointer is null.
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    void Process(SP<Proc::IDataVideo>&) override {}

private:
    std::unique_ptr<Proc::Settings> m_settings;
};

// Counts the previews, so a run that shows nothing fails the benchmark.
class PreviewCounter : public IDrawerEventHandler {
public:
    void HandleUndo(const DrawerEventUndo&) override {}
    void HandleFrame(const DrawerEventFrame&) override {}
    void HandleChangeToSave(const DrawerEventChangeToSave&) override {}
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override { ++shown; }
    void HandleForeground(const DrawerEventForeground&) override {}
    void HandleToolIdChange(const DrawerEventToolIdChange&) override {}
    void HandleChangeShapeItem(const DrawerEventShapeItem&) override {}
    std::atomic<int> shown{0};
};

SP<Proc::IDataVideo> Picture()
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
    // Fills plane 0 with one byte value, so the alpha bytes are 0x80 like the colour bytes.
    frame->FillPlane(0, 0x80);
    return frame;
}

SP<IDaxen> MakeEngine()
{
    return DaxenBench::EngineOnFrame(DaxenBench::WorkDir("daxen-package-bench"), "package",
                                     Picture());
}

void BM_PackagePreview(benchmark::State& state)
{
    // Declared before the engine, so it is destroyed after it and the replacement stays registered
    // for the engine's whole life.
    const Proc::ScopedEffectRegistration noOp = Proc::ScopedEffectRegistration::One(
        Proc::SettingsEffectSepia::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<NoOp>(); });
    const SP<IDaxen> engine = MakeEngine();
    // Destroyed before the engine, being declared later, and the engine is given its raw address;
    // it therefore has to be unregistered before this function ends.
    PreviewCounter counter;
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&counter);
    const SP<SettingsPainterEffectsPackageOneInput> tool =
        MakeSP<SettingsPainterEffectsPackageOneInput>();
    tool->SetPackageName(PACKAGE);
    SettingsBrush brush;
    brush.size = 5;
    DaxenBench::StartStroke(*engine, brush, tool, 0, 0);
    EffectsSettings request;
    request.package.packageName = PACKAGE;
    request.effects.push_back(
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSepia::CLASS_ID));
    // The request and the stroke are set up once outside the loop, so only the Paint calls are
    // timed.
    for (auto _ : state)
        engine->Paint(request, false);
    engine->PaintStopWithoutSaving(true);
    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&counter);
    // The test is for equality: 10 iterations need exactly 10 previews, already delivered by now,
    // so a late, missing or additional one fails too.
    if (counter.shown.load() != int(state.iterations()))
        throw std::runtime_error("a preview run showed nothing");
}

void BM_FrameCopy(benchmark::State& state)
{
    const SP<Proc::IDataVideo> frame = Picture();
    for (auto _ : state) {
        // The copy is released at the end of each iteration, so the time covers freeing the frame
        // as well as allocating and filling it.
        SP<Proc::IDataVideo> copy = frame->Copy(Proc::IDataVideo::COPY_DEEP);
        benchmark::DoNotOptimize(copy.get());
    }
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_PackagePreview)->Iterations(10);
DAXEN_MEDIAN_OF_5_MS(BM_FrameCopy)->Iterations(10);

int main(int argc, char** argv)
{
    // Drops glog's INFO messages, which would otherwise mix with the benchmark's output.
    FLAGS_minloglevel = google::GLOG_WARNING;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_PackagePreview", "BM_FrameCopy",
                            " copies of the frame (target <= 3)");
    });
}
