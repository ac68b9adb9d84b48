// CoreUtil::PainterJobQueue: the engine's painter worker behind IPainterJobs: one thread, started
// with the first job, that runs the queued jobs in order and lets the history's writer gate be
// taken from them.
#pragma once

#include "Applications/Daxen/CoreUtil/HistoryGate.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/IPainterJobs.h"
#include "Platform/Core/JoiningThread.h"
#include "Platform/Core/StopToken.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Threads: Post, Shutdown and the destructor run on the owner's thread; the jobs and every
// report run on the worker. gate and report must outlive the queue.
class PainterJobQueue final : public IPainterJobs, private IPainterJobs::IContext {
public:
    // report receives the failures of jobs (on the worker).
    PainterJobQueue(HistoryGate& gate, ErrorCallback report);
    // Shutdown.
    ~PainterJobQueue();
    PainterJobQueue(const PainterJobQueue&) = delete;
    PainterJobQueue& operator=(const PainterJobQueue&) = delete;

    // After Shutdown a job is dropped (logged at WARNING).
    void Post(Job job) override;
    // From now on the jobs' controllers ask their effects to stop; the jobs still run. Any
    // thread; idempotent.
    void RequestStop() noexcept;
    // RequestStop, then runs the jobs still queued and joins the worker; idempotent. Never from
    // a job.
    void Shutdown() noexcept;
    // Jobs that have ended, for tests and diagnostics.
    std::uint64_t GetDoneCount() const;

private:
    void WithHistory(const std::function<void()>& change) override;
    void ReportCurrentFailure(const std::string& action) noexcept override;
    SP<Core::IProgressController> Progress(const SP<Core::IProgressController>& host) override;
    void Run();

    HistoryGate& m_gate;
    const ErrorCallback m_report;
    mutable std::mutex m_mutex; // guards m_jobs, m_closed, m_done, and the start of m_thread
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_closed = false;
    std::uint64_t m_done = 0;
    // Raised by RequestStop; the jobs' controllers answer it.
    Core::StopSource m_stop;
    // Declared last: the worker reaches every member above.
    Core::JoiningThread m_thread;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
