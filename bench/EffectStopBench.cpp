// How soon a stop reaches the slowest built-in effect: the Gaussian blur of a long explicit
// kernel (1001 taps) on a 24-megapixel BGRA picture, whose one pass would otherwise be a single
// library call of about a minute. The effect polls its controller before each stripe of rows;
// the stripe time is the median time between two polls, the stop latency the time from the stop
// request to the effect's return. Each run stops after five polls. Median of 5.
// Target: the latency at most 3 stripe times.
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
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
    // The median time between two polls of the run before its stop, the first poll (before the
    // pass) left out.
    double MedianStripeSeconds() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> gaps;
        for (std::size_t i = 2; i < m_polls.size() && i < POLLS_BEFORE_STOP; ++i)
            gaps.push_back(std::chrono::duration<double>(m_polls[i] - m_polls[i - 1]).count());
        std::sort(gaps.begin(), gaps.end());
        return gaps.empty() ? 0.0 : gaps[gaps.size() / 2];
    }

private:
    mutable std::mutex m_mutex; // guards m_polls, m_stop
    mutable std::condition_variable m_polled;
    mutable std::vector<Clock::time_point> m_polls;
    bool m_stop = false;
};

struct Figures {
    double stripe;
    double latency;
};

// One run of the blur, stopped after POLLS_BEFORE_STOP polls.
Figures StoppedRun()
{
    const auto effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        Proc::SettingsEffectBlur::CLASS_ID, Proc::ImplNames::DEFAULT);
    Proc::SettingsEffectBlur settings(Proc::SettingsEffectBlur::Algorithm(1));
    settings.SetKernelLength(1001);
    effect->SetSettings(settings);
    const SP<PollClock> clock = MakeSP<PollClock>();
    effect->SetProgressController(clock);
    SP<Proc::IDataVideo> frame = DaxenBench::LargeBgraFrame();
    Clock::time_point ended;
    std::thread run([&] {
        effect->Process(frame);
        ended = Clock::now();
    });
    clock->WaitForPolls(POLLS_BEFORE_STOP);
    const Clock::time_point stopped = clock->Stop();
    run.join();
    return {clock->MedianStripeSeconds(), std::chrono::duration<double>(ended - stopped).count()};
}

void BM_GaussianStripe(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(StoppedRun().stripe);
}

void BM_GaussianStopLatency(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(StoppedRun().latency);
}

} // namespace

BENCHMARK(BM_GaussianStripe)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianStopLatency)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_GaussianStopLatency", "BM_GaussianStripe",
                            " (target <= 3)");
    });
}
