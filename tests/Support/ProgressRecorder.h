// Testing::ProgressRecorder: a progress controller as a host would give one, for tests: it
// writes down every progress call, counts the polls, and asks for a stop when the test says so.
#pragma once

#include "Platform/Core/ProgressController.h"
#include "Platform/Core/StopToken.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {

// Threads: the progress slots may be called from any thread; RequestStop from any other.
class ProgressRecorder : public Core::IProgressController, public RefCountImpl {
public:
    void Notify(NotifyEvent event) override { Record("Notify " + std::to_string(event)); }
    void SetMaximum(long long n) override { Record("SetMaximum " + std::to_string(n)); }
    void SetProgress(long long n) override { Record("SetProgress " + std::to_string(n)); }
    void IncProgress(long long n) override { Record("IncProgress " + std::to_string(n)); }
    bool CheckForStop() const override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_polls;
        }
        m_polled.notify_all();
        return m_stop.IsStopRequested();
    }

    // The CheckForStop calls so far.
    int Polls() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_polls;
    }
    // False when fewer than count polls came within the deadline.
    bool WaitForPolls(int count, std::chrono::seconds deadline = std::chrono::seconds(60)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_polled.wait_for(lock, deadline, [&] { return m_polls >= count; });
    }

    // As a host's stop button: CheckForStop turns true, then every observer is told Stop(true).
    void RequestStop()
    {
        m_stop.RequestStop();
        PerformForEachEventHandler([](Core::IProgressObserver& observer) { observer.Stop(true); });
    }

    // "Notify 2", "SetMaximum 100", ... in the order they were made.
    std::vector<std::string> Calls() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    void Record(std::string call)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex; // guards m_calls, m_polls
    mutable std::condition_variable m_polled;
    std::vector<std::string> m_calls;
    mutable int m_polls = 0;
    Core::StopSource m_stop;
};

// A host controller whose Notify of a start fails, which fails the work it was given to.
class FailingStartProgress : public ProgressRecorder {
public:
    void Notify(NotifyEvent event) override
    {
        if (event == Core::IProgressController::Started)
            throw std::runtime_error("the host's controller failed");
        ProgressRecorder::Notify(event);
    }
};

} // namespace Testing
} // namespace Kelvor
