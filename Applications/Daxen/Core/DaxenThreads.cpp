// The apply pipeline: the control thread and the interruptible worker of an effect application,
// the stop, the closing events, and the engine as progress controller and observer.
#include "Applications/Daxen/Core/Daxen.h"

#include "Platform/Core/OwnedThread.h"
#include "Platform/Core/ProgressController.h"

#include <boost/bind/bind.hpp>
#include <boost/chrono.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/thread/thread.hpp>
#include <glog/logging.h>

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace Kelvor {
namespace Daxen {

namespace {

// The source the closing drawer event names.
const char* const THREADS_SOURCE = "Applications/Daxen/Core/DaxenThreads";
constexpr std::int32_t CLOSING_EVENT_LINE = 66;
// After a stop the worker gets this many waits of this length before it is interrupted.
constexpr int STOP_WAITS = 10;
constexpr int STOP_WAIT_MS = 50;

IDrawerEventHandler::EventFrameReason ClosingReason(Core::IProgressController::NotifyEvent outcome)
{
    switch (outcome) {
    case Core::IProgressController::Stopped:
        return IDrawerEventHandler::REASON_APPLY_STOPPED;
    case Core::IProgressController::Failed:
        return IDrawerEventHandler::REASON_APPLY_FAILED;
    default:
        return IDrawerEventHandler::REASON_CHANGE;
    }
}

// What an effect of one run reports to: the engine's own slots. It holds the engine by
// reference; the engine outlives every run, since it joins its applications in teardown.
class RunProgressController : public Core::IProgressController, public RefCountImpl {
public:
    KELVOR_MAKE_SP_FRIEND;

    void Notify(NotifyEvent event) override { m_engine.Notify(event); }
    void SetMaximum(long long n) override { m_engine.SetMaximum(n); }
    void SetProgress(long long n) override { m_engine.SetProgress(n); }
    void IncProgress(long long n) override { m_engine.IncProgress(n); }
    bool CheckForStop() const override { return m_engine.CheckForStop(); }

private:
    explicit RunProgressController(Core::IProgressController& engine) : m_engine(engine) {}
    ~RunProgressController() override = default;

    Core::IProgressController& m_engine;
};

} // namespace

void DaxenImpl::ApplyEffect(const SettingsCore& request,
                            const std::map<std::string, int>& priorities)
{
    const CommandHold alive(*this);
    // A copy: a detached application may replace the current step meanwhile.
    const SettingsCore prepared = PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), request);
    MoveApplyToThread(boost::bind(&DaxenImpl::ProcessImpl, this, prepared, priorities),
                      request.effects);
}

void DaxenImpl::ApplyEffect(const EffectsSettings& request,
                            const std::map<std::string, int>& priorities)
{
    const CommandHold alive(*this);
    const SettingsCore prepared = PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), request);
    MoveApplyToThread(boost::bind(&DaxenImpl::ProcessImpl, this, prepared, priorities), request);
}

bool DaxenImpl::ApplyStrokeEffect(const EffectsSettings& request,
                                  const std::map<std::string, int>& priorities)
{
    // Asked for under the stroke's commit: a synchronous one runs there, on its hold.
    const SettingsCore prepared = PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), request);
    return MoveApplyToThread(boost::bind(&DaxenImpl::ProcessImpl, this, prepared, priorities),
                             request);
}

bool DaxenImpl::MoveApplyToThread(const boost::function<void()>& body,
                                  const EffectsSettings& request)
{
    undo->CheckForSize();
    if (closing.load() || processing.exchange(true))
        return false;
    stopRequested.store(false);
    // Asked for on a host's thread: its reports name the file the save settings name now.
    if (!Core::IsOwnedThread())
        TakeReportFileName();

    auto done = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<CoreUtil::HistoryGate::Loan> loan;
    std::thread control;
    try {
        // The worker takes the history gate. A synchronous caller that holds it (its own
        // transaction, a stroke's commit) would wait for itself; it is blocked here until the
        // application ends, so it lends its hold to the application's threads instead: the
        // step is made inside what the caller holds, as if the caller had made it.
        if (request.synchronous && historyGate.IsLendableByThisThread())
            loan = std::make_unique<CoreUtil::HistoryGate::Loan>(historyGate);
        CoreUtil::HistoryGate::Loan* const lent = loan.get();
        // Asked for by a handler of a painter's preview, whose painter a holder of the gate may
        // be waiting for: the application's threads deliver for it, and share what it is lent.
        CoreUtil::PreviewDeliveries* const previews =
            request.synchronous && previewDeliveries.IsDeliveringOnThisThread() ? &previewDeliveries
                                                                                : nullptr;
        const boost::function<void()> run =
            lent || previews ? boost::function<void()>([body, lent, previews] {
                const CoreUtil::HistoryGate::Admission admitted(lent);
                const CoreUtil::PreviewDeliveries::Delivery delivering(previews);
                body();
            })
                             : body;
        control = std::thread([this, run, done, lent, previews] {
            // Joined by the teardown: a release here hands the teardown on.
            const Core::OwnedThreadMark owned;
            try {
                // Its handlers (the outcome's Notify) may change the history on the loan too.
                const CoreUtil::HistoryGate::Admission admitted(lent);
                const CoreUtil::PreviewDeliveries::Delivery delivering(previews);
                ApplyCtrl(run);
            } catch (...) {
                LOG(ERROR) << "The control thread of an effect application failed: "
                           << boost::current_exception_diagnostic_information();
                processing.store(false);
            }
            done->store(true);
        });
    } catch (...) {
        processing.store(false);
        throw;
    }
    if (request.synchronous) {
        control.join();
        return true;
    }
    const std::lock_guard<std::mutex> lock(applyThreadsMutex);
    // Ended control threads are joined here; the calling one may be among them when a closing
    // handler asks again, and it is left for later.
    for (auto it = applyThreads.begin(); it != applyThreads.end();) {
        if (it->done->load() && it->thread.get_id() != std::this_thread::get_id()) {
            it->thread.join();
            it = applyThreads.erase(it);
        } else {
            ++it;
        }
    }
    applyThreads.push_back({std::move(control), std::move(done)});
    return true;
}

void DaxenImpl::ApplyCtrl(const boost::function<void()>& body)
{
    stopRequested.store(false);
    ApplySlot slot;
    std::future<NotifyEvent> future = slot.promise.get_future();
    {
        const std::lock_guard<std::mutex> lock(stopPromiseMutex);
        stopPromise = &slot;
    }

    NotifyEvent outcome = Core::IProgressController::Failed;
    boost::thread worker;
    try {
        // The worker resolves its own slot when its body did not: a body that returns has
        // finished, one that throws has failed.
        worker = boost::thread([this, body] {
            const Core::OwnedThreadMark owned;
            try {
                body();
                SetStopPromise(Core::IProgressController::Finished);
            } catch (const boost::thread_interrupted&) {
                SetStopPromise(Core::IProgressController::Stopped);
            } catch (...) {
                LOG(ERROR) << "The worker of an effect application failed: "
                           << boost::current_exception_diagnostic_information();
                SetStopPromise(Core::IProgressController::Failed);
            }
        });
        outcome = WaitForProcessImpl(future);
    } catch (...) {
        LOG(ERROR) << "The worker of an effect application could not start: "
                   << boost::current_exception_diagnostic_information();
        const std::lock_guard<std::mutex> lock(stopPromiseMutex);
        stopPromise = nullptr;
    }

    // The stored stop has raised the stop flag already (SetStopPromise).
    if (outcome == Core::IProgressController::Stopped) {
        bool ended = !worker.joinable();
        for (int wait = 0; wait < STOP_WAITS && !ended; ++wait)
            ended = worker.try_join_for(boost::chrono::milliseconds(STOP_WAIT_MS));
        if (!ended)
            worker.interrupt();
    }
    if (worker.joinable())
        worker.join();
    // The stop was this application's: previews and later runs are not stopped by it.
    stopRequested.store(false);
    processing.store(false);
    CloseApplication(outcome);
}

DaxenImpl::NotifyEvent DaxenImpl::WaitForProcessImpl(std::future<NotifyEvent>& outcome)
{
    const NotifyEvent value = outcome.get();
    const std::lock_guard<std::mutex> lock(stopPromiseMutex);
    stopPromise = nullptr;
    return value;
}

bool DaxenImpl::SetStopPromise(NotifyEvent value)
{
    const std::lock_guard<std::mutex> lock(stopPromiseMutex);
    if (!stopPromise || stopPromise->resolved)
        return false;
    stopPromise->resolved = true;
    if (value == Core::IProgressController::Stopped)
        stopRequested.store(true);
    stopPromise->promise.set_value(value);
    return true;
}

void DaxenImpl::CloseApplication(NotifyEvent outcome)
{
    try {
        const IDrawerEventHandler::DrawerEventFrame event(
            ClosingReason(outcome),
            IDrawerEventHandler::DrawerEvent(THREADS_SOURCE, CLOSING_EVENT_LINE));
        SendDrawerEvent([&event](IDrawerEventHandler& handler) { handler.HandleFrame(event); });
    } catch (...) {
        LOG(ERROR) << "A drawer handler failed on the closing event of an effect application: "
                   << boost::current_exception_diagnostic_information();
    }
    try {
        InnerProgress()->Notify(outcome);
    } catch (...) {
        LOG(ERROR) << "The progress controller failed on the outcome of an effect application: "
                   << boost::current_exception_diagnostic_information();
    }
}

void DaxenImpl::StopApplications()
{
    // A closing handler may start another application meanwhile: it is stopped in turn.
    for (;;) {
        std::list<ApplyThread> threads;
        {
            const std::lock_guard<std::mutex> lock(applyThreadsMutex);
            threads.swap(applyThreads);
        }
        if (threads.empty())
            return;
        // The teardown never runs on one of them (Release hands it on from there).
        for (ApplyThread& control : threads) {
            // The slot may not be published yet when the thread has only just started.
            while (!control.done->load()) {
                SetStopPromise(Core::IProgressController::Stopped);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            control.thread.join();
        }
    }
}

SP<Core::IProgressController> DaxenImpl::InnerProgress() const
{
    const std::lock_guard<std::mutex> lock(progressMutex);
    return progressController;
}

SP<Core::IProgressController> DaxenImpl::RunProgress()
{
    return MakeSP<RunProgressController>(static_cast<Core::IProgressController&>(*this));
}

void DaxenImpl::Stop(bool stop)
{
    if (stop)
        SetStopPromise(Core::IProgressController::Stopped);
}

void DaxenImpl::Notify(NotifyEvent event)
{
    if (event == Core::IProgressController::Stopped || event == Core::IProgressController::Failed)
        InnerProgress()->Notify(event);
}

void DaxenImpl::SetMaximum(long long n)
{
    progressValue.store(0);
    progressMaximum.store(n);
    InnerProgress()->SetMaximum(n);
}

void DaxenImpl::SetProgress(long long n)
{
    progressValue.store(n);
    InnerProgress()->SetProgress(n);
}

void DaxenImpl::IncProgress(long long n)
{
    progressValue.fetch_add(n);
    InnerProgress()->IncProgress(n);
}

bool DaxenImpl::CheckForStop() const
{
    return stopRequested.load() || closing.load();
}

} // namespace Daxen
} // namespace Kelvor
