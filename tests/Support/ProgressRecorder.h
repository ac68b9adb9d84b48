// Testing::ProgressRecorder: a progress controller as a host would give one, for tests: it
// writes down every progress call and asks for a stop when the test says so.
#pragma once

#include "Platform/Core/ProgressController.h"
#include "Platform/Core/StopToken.h"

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
    bool CheckForStop() const override { return m_stop.IsStopRequested(); }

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

    mutable std::mutex m_mutex; // guards m_calls
    std::vector<std::string> m_calls;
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
