// How soon a stop reaches the built-in effects that run long, on 24-megapixel pictures, each
// polling its controller between the pieces of its work that are one library call:
// - the Gaussian blur of a long explicit kernel (1001 taps) on a BGRA picture, whose one pass
//   would otherwise be a single call of about a minute: between stripes of rows;
// - the segmentation of a marked picture as the engine asks for it: between the iterations of
//   its graph cut on the working size (and its quicker steps over the picture);
// - the matting of a 40-pixel unknown band along the picture's edge, with both sides known:
//   between the squares of its information-flow solve;
// - the matting of that band without background: between the stripes of its guided filter.
// The stripe (or call) time is the median time between two polls of the run's long stage, the
// stop latency the time from the stop request to the effect's return. Each run stops after a
// few polls into that stage. Median of 5. Target: the latency at most 3 stripe (call) times.
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

using namespace Kelvor;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int POLLS_BEFORE_STOP = 5;

// A controller that notes when it is polled, and answers a stop once asked for one.
class PollClock : public Core::IProgressController, public RefCountImpl {
public:
    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_polls.push_back(Clock::now());
        m_polled.notify_all();
        return m_stop;
    }

    void WaitForPolls(std::size_t count) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_polled.wait(lock, [&] { return m_polls.size() >= count; });
    }
    Clock::time_point Stop()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        return Clock::now();
    }
    // The median time between two polls of the polls from number first on (counted from 1),
    // up to the stop.
    double MedianGapSeconds(std::size_t first) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> gaps;
        for (std::size_t i = first; i < m_polls.size() && i < m_stopAfter; ++i)
            gaps.push_back(std::chrono::duration<double>(m_polls[i] - m_polls[i - 1]).count());
        std::sort(gaps.begin(), gaps.end());
        return gaps.empty() ? 0.0 : gaps[gaps.size() / 2];
    }
    void StopAfter(std::size_t polls) { m_stopAfter = polls; }

private:
    mutable std::mutex m_mutex; // guards m_polls, m_stop
    mutable std::condition_variable m_polled;
    mutable std::vector<Clock::time_point> m_polls;
    bool m_stop = false;
    std::size_t m_stopAfter = 0;
};

struct Figures {
    double stripe;
    double latency;
};

// One run of an effect: run(clock) sets the clock as its controller and runs it to its end.
// The stop comes after stopAfter polls; the stripes are timed from poll firstStripe on, the
// first of the long stage.
Figures StoppedRun(const std::function<void(const SP<PollClock>&)>& run, std::size_t firstStripe,
                   std::size_t stopAfter)
{
    const SP<PollClock> clock = MakeSP<PollClock>();
    clock->StopAfter(stopAfter);
    Clock::time_point ended;
    std::thread runner([&] {
        run(clock);
        ended = Clock::now();
    });
    clock->WaitForPolls(stopAfter);
    const Clock::time_point stopped = clock->Stop();
    runner.join();
    return {clock->MedianGapSeconds(firstStripe),
            std::chrono::duration<double>(ended - stopped).count()};
}

const SP<Proc::IEffectFactory> Factory()
{
    return Core::CoreManager::Instance()->GetEffectFactory();
}

// The blur polls once before its pass, then before each stripe.
Figures GaussianRun()
{
    return StoppedRun(
        [](const SP<PollClock>& clock) {
            const auto effect = Factory()->CreateOneInputEffect(Proc::SettingsEffectBlur::CLASS_ID,
                                                                Proc::ImplNames::DEFAULT);
            Proc::SettingsEffectBlur settings(Proc::SettingsEffectBlur::Algorithm(1));
            settings.SetKernelLength(1001);
            effect->SetSettings(settings);
            effect->SetProgressController(clock);
            SP<Proc::IDataVideo> frame = DaxenBench::LargeBgraFrame();
            effect->Process(frame);
        },
        2, POLLS_BEFORE_STOP);
}

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int EDGE = WIDTH / 2;
constexpr int BAND = 40;

// Dark left of the middle, light right of it, with a little noise in every byte.
const SP<Proc::IDataVideo>& EdgeFrame()
{
    static const SP<Proc::IDataVideo> frame = [] {
        const SP<Proc::IDataVideo> made =
            Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
        const Proc::PlaneView plane = made->GetPlane(0);
        std::uint32_t seed = 1;
        for (int y = 0; y < HEIGHT; ++y) {
            std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
            for (int x = 0; x < WIDTH; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int base = x < EDGE ? 30 : 210;
                for (int b = 0; b < 3; ++b)
                    row[4 * x + b] = std::uint8_t(base + ((seed >> (8 * b)) & 0x1F));
                row[4 * x + 3] = 255;
            }
        }
        return made;
    }();
    return frame;
}

// A one-byte frame of the picture's size: value in the columns [from, to) of each range, 0
// elsewhere.
SP<Proc::IDataVideo> Plane(const std::vector<std::array<int, 5>>& blocks)
{
    const SP<Proc::IDataVideo> made =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
    made->FillPlane(0, 0);
    const Proc::PlaneView plane = made->GetPlane(0);
    for (const auto& [left, right, top, bottom, value] : blocks)
        for (int y = top; y < bottom; ++y)
            std::fill(plane.GetData() + std::int64_t(y) * plane.GetPitch() + left,
                      plane.GetData() + std::int64_t(y) * plane.GetPitch() + right,
                      std::uint8_t(value));
    return made;
}

// The segmentation as a background-marker stroke asks for it: object and background marks,
// the large-image flag set. It polls after its seeds and after the reduction to its working
// size, then before each of its three iterations: the iterations are its stripes. The stop
// comes as the third begins, the first two timed.
Figures SegmentationRun()
{
    static const SP<Proc::IDataVideo> marks =
        Plane({{4000, 4400, 1800, 2200, 90}, {1000, 1400, 1800, 2200, 91}});
    return StoppedRun(
        [](const SP<PollClock>& clock) {
            const auto effect = Factory()->CreateTwoInputEffect(
                Proc::SettingsEffectSegmentation::CLASS_ID, Proc::ImplNames::DEFAULT);
            Proc::SettingsEffectSegmentation settings;
            settings.SetAlgorithm(Proc::SettingsEffectSegmentation::Algorithm::GridGraph);
            settings.SetForeground(90);
            settings.SetBackground(91);
            settings.SetAlpha(89);
            settings.SetKeepSelection(true);
            settings.SetLargeImage(true);
            effect->SetSettings(settings);
            effect->SetProgressController(clock);
            SP<Proc::IDataVideo> frame = EdgeFrame();
            effect->Process(frame, marks);
        },
        3, 5);
}

// The matting of the band with the background known (information flow) or not (the guided
// filter). It polls twice while it reads its inputs, then before each square or stripe; ten of
// those are timed before the stop.
Figures MattingRun(bool background)
{
    static const SP<Proc::IDataVideo> previous = Plane({});
    static const SP<Proc::IDataVideo> bothSides =
        Plane({{0, EDGE - BAND / 2, 0, HEIGHT, 0},
               {EDGE - BAND / 2, EDGE + BAND / 2, 0, HEIGHT, 128},
               {EDGE + BAND / 2, WIDTH, 0, HEIGHT, 255}});
    static const SP<Proc::IDataVideo> objectOnly =
        Plane({{0, EDGE + BAND / 2, 0, HEIGHT, 128}, {EDGE + BAND / 2, WIDTH, 0, HEIGHT, 255}});
    return StoppedRun(
        [&](const SP<PollClock>& clock) {
            const auto effect = Factory()->CreateVarInputEffect(
                Proc::SettingsEffectMatting::CLASS_ID, Proc::ImplNames::DEFAULT);
            effect->SetProgressController(clock);
            effect->Process({previous, background ? bothSides : objectOnly, EdgeFrame()});
        },
        3, 13);
}

template <class Run>
void Stripe(benchmark::State& state, const Run& run)
{
    for (auto _ : state)
        state.SetIterationTime(run().stripe);
}

template <class Run>
void Latency(benchmark::State& state, const Run& run)
{
    for (auto _ : state)
        state.SetIterationTime(run().latency);
}

void BM_GaussianStripe(benchmark::State& state)
{
    Stripe(state, GaussianRun);
}
void BM_GaussianStopLatency(benchmark::State& state)
{
    Latency(state, GaussianRun);
}
void BM_SegmentationIteration(benchmark::State& state)
{
    Stripe(state, SegmentationRun);
}
void BM_SegmentationStopLatency(benchmark::State& state)
{
    Latency(state, SegmentationRun);
}
void BM_MattingFlowSquare(benchmark::State& state)
{
    Stripe(state, [] { return MattingRun(true); });
}
void BM_MattingFlowStopLatency(benchmark::State& state)
{
    Latency(state, [] { return MattingRun(true); });
}
void BM_MattingGuidedStripe(benchmark::State& state)
{
    Stripe(state, [] { return MattingRun(false); });
}
void BM_MattingGuidedStopLatency(benchmark::State& state)
{
    Latency(state, [] { return MattingRun(false); });
}

} // namespace

#define DAXEN_STOP_BENCHMARK(name)                                                                 \
    BENCHMARK(name)->Repetitions(5)->ReportAggregatesOnly()->Iterations(1)->UseManualTime()->Unit( \
        benchmark::kMillisecond)

DAXEN_STOP_BENCHMARK(BM_GaussianStripe);
DAXEN_STOP_BENCHMARK(BM_GaussianStopLatency);
DAXEN_STOP_BENCHMARK(BM_SegmentationIteration);
DAXEN_STOP_BENCHMARK(BM_SegmentationStopLatency);
DAXEN_STOP_BENCHMARK(BM_MattingFlowSquare);
DAXEN_STOP_BENCHMARK(BM_MattingFlowStopLatency);
DAXEN_STOP_BENCHMARK(BM_MattingGuidedStripe);
DAXEN_STOP_BENCHMARK(BM_MattingGuidedStopLatency);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        for (const auto& [latency, stripe] :
             {std::pair<const char*, const char*>{"BM_GaussianStopLatency", "BM_GaussianStripe"},
              {"BM_SegmentationStopLatency", "BM_SegmentationIteration"},
              {"BM_MattingFlowStopLatency", "BM_MattingFlowSquare"},
              {"BM_MattingGuidedStopLatency", "BM_MattingGuidedStripe"}})
            reporter.PrintRatio(std::cout, latency, stripe, " (target <= 3)");
    });
}
