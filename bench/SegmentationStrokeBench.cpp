// One background-marker stroke on a 1024 x 1024 picture through the engine, from PaintInit to
// its segmented mask in the history, against the segmentation it runs alone plus three copies
// of the mask (median of 5). The segmentation is a recording effect of fixed cost (it finds the
// unmarked left half, then waits out 20 ms), so the ratio shows what the stroke, the request,
// the helper's preparation and the commit add; target <= 1.2.
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int SIDE = 1024;
constexpr int NO_POINT = IDaxenDrawerPainter::MAX_POS;
// Floor under the time of each Process call, in the stroke and in the baseline alike. With the
// three mask copies taking c ms, the target allows a stroke 1.2 * (20 + c) ms, so about 4 ms above
// the effect itself.
constexpr auto EFFECT_COST = std::chrono::milliseconds(20);
constexpr std::uint8_t FOUND = IDaxenBrush::INDEX_SELECT_FOUND;

// Its result depends on the marks alone: the picture gives just the frame size, so a flat picture
// does as well as a real one.
class FixedCostSegmentation : public Proc::ITwoInputEffectVideo, public RefCountImpl {
public:
    void SetSettings(const Proc::Settings& settings) override
    {
        // The cast to a reference throws std::bad_cast on settings of another class.
        m_settings = dynamic_cast<const Proc::SettingsEffectSegmentation&>(settings);
    }
    const Proc::Settings& GetSettings() const override { return m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }

    // first is the picture on entry and the mask on return. The pointer is replaced and the
    // picture's pixels are not written, so other holders of the picture keep it unchanged. Both
    // inputs must have the same size, as the result is sized by first and the loops run over
    // second.
    void Process(SP<Proc::IDataVideo>& first, SP<const Proc::IDataVideo> second) override
    {
        // Taken before the allocation and the scan, so their time counts towards EFFECT_COST: a
        // scan of 1 ms leaves 19 ms to wait.
        const auto start = std::chrono::steady_clock::now();
        const SP<Proc::IDataVideo> result =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, first->GetFrameInfo());
        const Proc::ConstPlaneView in = second->GetPlane(0);
        const Proc::PlaneView out = result->GetPlane(0);
        for (int y = 0; y < in.GetHeight(); ++y) {
            const std::uint8_t* from = in.GetData() + std::int64_t(y) * in.GetPitch();
            std::uint8_t* to = out.GetData() + std::int64_t(y) * out.GetPitch();
            // At width 1024 an unmarked pixel at x = 511 becomes FOUND and one at x = 512 stays 0;
            // a marked pixel keeps its value in either half.
            for (int x = 0; x < in.GetWidth(); ++x)
                to[x] = from[x] == 0 && x < in.GetWidth() / 2 ? FOUND : from[x];
        }
        first = result;
        // Spins instead of sleeping, since a sleep may overrun by an amount that differs from call
        // to call and would blur the ratio.
        while (std::chrono::steady_clock::now() - start < EFFECT_COST) {
        }
    }

private:
    Proc::SettingsEffectSegmentation m_settings;
};

// Both benchmarks call this before anything looks the effect up, so either can run first or alone.
// The static registers once and lives until the program ends.
const Proc::ScopedEffectRegistration& Registration()
{
    static const Proc::ScopedEffectRegistration registration = Proc::ScopedEffectRegistration::Two(
        Proc::SettingsEffectSegmentation::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<FixedCostSegmentation>(); });
    return registration;
}

SP<IDaxen> MakeEngine()
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(SIDE, SIDE));
    frame->FillPlane(0, 0x80);
    return DaxenBench::EngineOnFrame(DaxenBench::WorkDir("daxen-segmentation-stroke-bench"),
                                     "segmentation-stroke", frame);
}

// A horizontal stroke from (x0, y) to (x1, y). A failed PaintStop throws, so that a stroke that
// did no work is not counted as a fast one.
void Stroke(IDaxen& engine, const SP<const ISettingsPainter>& tool, int index, int x0, int x1,
            int y)
{
    SettingsBrush brush;
    brush.size = 32;
    brush.index = index;
    DaxenBench::StartStroke(engine, brush, tool, x0, y);
    engine.Paint(x1, y);
    if (!engine.PaintStop(NO_POINT, NO_POINT, false))
        throw std::runtime_error("the stroke failed");
}

void BM_MarkerStroke(benchmark::State& state)
{
    Registration();
    const SP<IDaxen> engine = MakeEngine();
    const SP<const ISettingsPainter> object =
        MakeSP<SettingsPainterSelBrushForegroundRemoveBackground>();
    const SP<const ISettingsPainter> background =
        MakeSP<SettingsPainterSelBrushBackgroundRemoveBackground>();
    // Untimed preparation: an object mark in the left half and a background mark in the right, so
    // each timed stroke meets a mask that already holds both kinds. The timed stroke runs along
    // row 800, well clear of these marks on row 500 with a 32-pixel brush.
    Stroke(*engine, object, IDaxenBrush::INDEX_SELECT_FOREGROUND, 100, 200, 500);
    Stroke(*engine, background, IDaxenBrush::INDEX_SELECT_BACKGROUND, 800, 900, 500);
    for (auto _ : state) {
        // A background mark over found pixels: it always segments again.
        Stroke(*engine, background, IDaxenBrush::INDEX_SELECT_BACKGROUND, 100, 300, 800);
        state.PauseTiming();
        // The pixel (10, 10) is in the left half and out of reach of the strokes on rows 500 and
        // 800, so FOUND there comes from the effect and not from a brush.
        if (static_cast<const Proc::IDataVideo&>(*engine->GetMask(0xFFFFFFFF))
                .GetPlane(0)
                .GetOffsetPtr(10, 10)[0] != FOUND)
            throw std::runtime_error("the stroke was not segmented");
        // Takes the stroke back outside the timing, so the next one starts from the same mask and
        // the history does not grow with the iterations.
        engine->Undo();
        state.ResumeTiming();
    }
}

void BM_SegmentationAlone(benchmark::State& state)
{
    Registration();
    const SP<Proc::ITwoInputEffectVideo> effect =
        Core::CoreManager::Instance()->GetEffectFactory()->CreateTwoInputEffect(
            Proc::SettingsEffectSegmentation::CLASS_ID, Proc::ImplNames::DEFAULT);
    effect->SetSettings(Proc::SettingsEffectSegmentation());
    const SP<Proc::IDataVideo> picture =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(SIDE, SIDE));
    picture->FillPlane(0, 0x80);
    const SP<Proc::IDataVideo> marks =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(SIDE, SIDE));
    marks->FillPlane(0, 0);
    for (auto _ : state) {
        // Timed on purpose: the copies belong to the baseline the stroke is divided by.
        for (int copy = 0; copy < 3; ++copy)
            benchmark::DoNotOptimize(marks->Copy(Proc::IDataVideo::COPY_DEEP).get());
        // Process puts its result into its first argument, so it gets a fresh pointer and picture
        // stays the input of the next iteration.
        SP<Proc::IDataVideo> frame = picture;
        effect->Process(frame, marks);
        benchmark::DoNotOptimize(frame.get());
    }
}

} // namespace

// A fixed count, as each iteration takes at least 20 ms: 20 of them make a repetition of 0.4 s or
// more.
DAXEN_MEDIAN_OF_5_MS(BM_MarkerStroke)->Iterations(20);
DAXEN_MEDIAN_OF_5_MS(BM_SegmentationAlone)->Iterations(20);

int main(int argc, char** argv)
{
    FLAGS_minloglevel = google::GLOG_WARNING;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_MarkerStroke", "BM_SegmentationAlone",
                            " (target <= 1.2)");
    });
}
