// The engine's effect application against the same effect run directly. A no-op effect on a
// 24-megapixel BGRA frame through IDaxen::ApplyEffect (control thread, worker, history step and
// closing events) against CoreUtil::ApplyEffect on a copy of the frame; the difference is given
// in copies of the frame and beside the cost of starting a thread. And the stop latency: the time
// from a host's stop request to the event that closes the application, with an effect that polls
// for a stop every 10 ms.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/EffectApplier.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <boost/thread/thread.hpp>
#include <glog/logging.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int LARGE_WIDTH = 6000;
constexpr int LARGE_HEIGHT = 4000;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);

// Class ids of catalogue effects whose implementations this program replaces.
const std::string& NOOP_EFFECT()
{
    return Proc::SettingsEffectSepia::CLASS_ID;
}
const std::string& POLLING_EFFECT()
{
    return Proc::SettingsEffectPixelate::CLASS_ID;
}

const std::filesystem::path& WorkDir()
{
    return DaxenBench::WorkDir("daxen-apply-bench");
}

// An effect that leaves its frame as it is, or polls for a stop every POLL_INTERVAL until it is
// asked to stop; it counts its runs.
class BenchEffect : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    BenchEffect(bool polls, std::atomic<int>& runs) : m_polls(polls), m_runs(runs) {}

    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>& controller) override
    {
        m_progress = controller;
    }
    Core::Property GetStatistics() const override { return {}; }

    void Process(SP<Proc::IDataVideo>&) override
    {
        ++m_runs;
        if (!m_polls)
            return;
        while (!m_progress->CheckForStop())
            std::this_thread::sleep_for(POLL_INTERVAL);
    }

private:
    const bool m_polls;
    std::atomic<int>& m_runs;
    std::unique_ptr<Proc::Settings> m_settings;
    SP<Core::IProgressController> m_progress;
};

std::atomic<int> g_noopRuns{0};
std::atomic<int> g_pollingRuns{0};

// The two effects, registered for the whole run.
void RegisterEffects()
{
    static const Proc::ScopedEffectRegistration noop = Proc::ScopedEffectRegistration::One(
        NOOP_EFFECT(), Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<BenchEffect>(false, g_noopRuns); });
    static const Proc::ScopedEffectRegistration polling = Proc::ScopedEffectRegistration::One(
        POLLING_EFFECT(), Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<BenchEffect>(true, g_pollingRuns); });
}

SP<Proc::IDataVideo> Frame(int width, int height)
{
    Conf::FrameInfo info;
    info.width = width;
    info.height = height;
    SP<Proc::IDataVideo> frame = Proc::DataVideoFF::Create(PIX_FMT_BGRA, info);
    for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane)
        frame->FillPlane(plane, 0x5a);
    return frame;
}

const SP<Proc::IDataVideo>& LargeFrame()
{
    static const SP<Proc::IDataVideo> frame = Frame(LARGE_WIDTH, LARGE_HEIGHT);
    return frame;
}

// Waits for the frame event that closes an application.
class ClosingEvents : public IDrawerEventHandler {
public:
    void Expect()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = false;
    }
    EventFrameReason Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed; });
        return m_reason;
    }

    void HandleFrame(const DrawerEventFrame& event) override
    {
        if (event.file != "Applications/Daxen/Core/DaxenThreads")
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reason = event.reason;
        m_closed = true;
        m_changed.notify_all();
    }
    void HandleUndo(const DrawerEventUndo&) override {}
    void HandleChangeToSave(const DrawerEventChangeToSave&) override {}
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override {}
    void HandleForeground(const DrawerEventForeground&) override {}
    void HandleToolIdChange(const DrawerEventToolIdChange&) override {}
    void HandleChangeShapeItem(const DrawerEventShapeItem&) override {}

private:
    std::mutex m_mutex; // guards m_reason, m_closed
    std::condition_variable m_changed;
    EventFrameReason m_reason = REASON_CHANGE;
    bool m_closed = false;
};

// A host's controller with a stop button: Stop(true) to every observer, the engine among them.
class StopButton : public Core::IProgressController, public RefCountImpl {
public:
    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override { return false; }

    void Press()
    {
        PerformForEachEventHandler([](Core::IProgressObserver& observer) { observer.Stop(true); });
    }
};

SP<IDaxen> MakeEngine(const SP<Proc::IDataVideo>& frame, const std::string& sessionId)
{
    return DaxenBench::EngineOnFrame(WorkDir(), sessionId, frame);
}

EffectsSettings Request(const std::string& classId, bool synchronous)
{
    EffectsSettings request;
    request.effects.push_back(IEffectSettings::CreateEffectSettings(classId));
    request.synchronous = synchronous;
    return request;
}

// One application of the no-op effect through the engine, waited for, then undone outside the
// timing so that every application starts from the opened picture.
void BM_ApplyThroughEngine(benchmark::State& state)
{
    RegisterEffects();
    const SP<IDaxen> engine = MakeEngine(LargeFrame(), "engine");
    const EffectsSettings request = Request(NOOP_EFFECT(), true);
    const int runsBefore = g_noopRuns.load();
    for (auto _ : state) {
        engine->ApplyEffect(request, {});
        state.PauseTiming();
        if (engine->GetCurrentIndex() != 1)
            throw std::runtime_error("the application made no step");
        engine->Undo();
        state.ResumeTiming();
    }
    if (g_noopRuns.load() - runsBefore != static_cast<int>(state.iterations()))
        throw std::runtime_error("the engine did not run the effect once an application");
}

// The same effect through the effect applier, on a copy of the picture.
void BM_ApplyDirect(benchmark::State& state)
{
    RegisterEffects();
    const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    const SP<Core::IProgressController> progress = Core::ProgressControllerStub::Create();
    const IEffectSettings::Ptr effect = IEffectSettings::CreateEffectSettings(NOOP_EFFECT());
    for (auto _ : state) {
        IDaxenDrawer::IDataVideoList frames{LargeFrame()->Copy(Proc::IDataVideo::COPY_CLONE),
                                            nullptr};
        SettingsCore step(effect);
        CoreUtil::ApplyEffect(frames, effect, step, nullptr, progress, *timer, nullptr);
        benchmark::DoNotOptimize(frames[0].get());
    }
}

// What one copy of the picture costs: the unit of the difference.
void BM_CopyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        SP<Proc::IDataVideo> copy = LargeFrame()->Copy(Proc::IDataVideo::COPY_CLONE);
        benchmark::DoNotOptimize(copy.get());
    }
}

// The start and join of the two threads an application runs on.
void BM_ThreadStartAndJoin(benchmark::State& state)
{
    for (auto _ : state) {
        std::thread control([] {
            boost::thread worker([] {});
            worker.join();
        });
        control.join();
    }
}

// From the host's stop request to the closing event of an application whose effect polls
// for a stop every POLL_INTERVAL.
void BM_StopLatency(benchmark::State& state)
{
    RegisterEffects();
    const SP<IDaxen> engine = MakeEngine(Frame(64, 64), "stop");
    const SP<StopButton> button = MakeSP<StopButton>();
    engine->SetProgressController(button);
    ClosingEvents closing;
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&closing);
    const EffectsSettings request = Request(POLLING_EFFECT(), false);
    for (auto _ : state) {
        closing.Expect();
        const int runs = g_pollingRuns.load();
        engine->ApplyEffect(request, {});
        while (g_pollingRuns.load() == runs)
            std::this_thread::yield();
        // Somewhere inside one poll interval, as a host's click would be.
        std::this_thread::sleep_for(POLL_INTERVAL / 2);
        const auto pressed = std::chrono::steady_clock::now();
        button->Press();
        if (closing.Wait() != IDrawerEventHandler::REASON_APPLY_STOPPED)
            throw std::runtime_error("the application did not end as stopped");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
    }
    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&closing);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_ApplyThroughEngine)->MinTime(2);
DAXEN_MEDIAN_OF_5_MS(BM_ApplyDirect)->MinTime(2);
DAXEN_MEDIAN_OF_5_MS(BM_CopyFrame)->MinTime(2);
DAXEN_MEDIAN_OF_5(BM_ThreadStartAndJoin)->Unit(benchmark::kMicrosecond)->UseRealTime();
DAXEN_MEDIAN_OF_5(BM_StopLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

int main(int argc, char** argv)
{
    // Progress lines of every commit would be measured with them.
    FLAGS_minloglevel = 2;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        const auto engine = reporter.Find("BM_ApplyThroughEngine");
        const auto direct = reporter.Find("BM_ApplyDirect");
        const auto copy = reporter.Find("BM_CopyFrame");
        const auto thread = reporter.Find("BM_ThreadStartAndJoin");
        if (engine && direct && copy && copy->time > 0)
            std::cout << "BM_ApplyThroughEngine " << engine->time << " ms, BM_ApplyDirect "
                      << direct->time << " ms: the engine costs "
                      << (engine->time - direct->time) / copy->time
                      << " copies of the frame more (one copy " << copy->time
                      << " ms; target <= 3)\n";
        if (thread)
            std::cout << "starting and joining an application's two threads: " << thread->time
                      << " " << thread->unit << "\n";
        if (const auto stop = reporter.Find("BM_StopLatency"))
            std::cout << "BM_StopLatency " << stop->time << " ms with a poll every "
                      << POLL_INTERVAL.count()
                      << " ms: " << stop->time / static_cast<double>(POLL_INTERVAL.count())
                      << " poll intervals (target <= 3)\n";
    });
}
