// The painter worker: a queue drained by one thread until the owner shuts it down.
#include "Applications/Daxen/CoreUtil/PainterJobQueue.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// A job's effects report to the host's controller, and stop as it says or once the queue's
// owner asked for a stop. The host's controller is asked at every poll, whichever answers.
class JobProgress final : public Core::IProgressController, public RefCountImpl {
public:
    KELVOR_MAKE_SP_FRIEND;

    void Notify(NotifyEvent event) override
    {
        if (m_host)
            m_host->Notify(event);
    }
    void SetMaximum(long long n) override
    {
        if (m_host)
            m_host->SetMaximum(n);
    }
    void SetProgress(long long n) override
    {
        if (m_host)
            m_host->SetProgress(n);
    }
    void IncProgress(long long n) override
    {
        if (m_host)
            m_host->IncProgress(n);
    }
    bool CheckForStop() const override
    {
        const bool host = m_host && m_host->CheckForStop();
        return host || m_stop.IsStopRequested();
    }

private:
    JobProgress(SP<Core::IProgressController> host, Core::StopToken stop)
        : m_host(std::move(host)), m_stop(std::move(stop))
    {
    }
    ~JobProgress() override = default;

    const SP<Core::IProgressController> m_host;
    const Core::StopToken m_stop;
};

} // namespace

PainterJobQueue::PainterJobQueue(HistoryGate& gate, ErrorCallback report)
    : m_gate(gate), m_report(std::move(report))
{
}

PainterJobQueue::~PainterJobQueue()
{
    Shutdown();
}

void PainterJobQueue::Post(Job job)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) {
        LOG(WARNING) << "A painter job arrived after the engine's teardown began; dropped";
        return;
    }
    if (!m_thread.Joinable())
        m_thread = Core::JoiningThread([this](const Core::StopToken&) { Run(); });
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
}

void PainterJobQueue::RequestStop() noexcept
{
    m_stop.RequestStop();
}

void PainterJobQueue::Shutdown() noexcept
{
    RequestStop();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }
    // No job can start the thread any more, so reading it here races with nothing.
    m_thread.Join();
}

std::uint64_t PainterJobQueue::GetDoneCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

void PainterJobQueue::WithHistory(const std::function<void()>& change)
{
    const HistoryGate::Hold writer(m_gate);
    change();
}

void PainterJobQueue::ReportCurrentFailure(const std::string& action) noexcept
{
    Daxen::ReportCurrentFailure(m_report, action);
}

SP<Core::IProgressController> PainterJobQueue::Progress(const SP<Core::IProgressController>& host)
{
    return MakeSP<JobProgress>(host, m_stop.GetToken());
}

void PainterJobQueue::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Closing does not drop queued jobs: they are strokes the user made.
            m_changed.wait(lock, [this] { return m_closed || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            job(*this);
        } catch (...) {
            LOG(ERROR) << "A painter job failed: "
                       << boost::current_exception_diagnostic_information();
            ReportCurrentFailure(std::string());
        }
        // The job's captures go before it counts as done.
        job = nullptr;
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_done;
    }
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
