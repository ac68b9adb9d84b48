/*
 * Runs image and project saves, directly for synchronous settings and through a worker thread
 * otherwise. The public Save methods check their input, wrap the settings and either do the work
 * on the spot or hand Impl a job. Impl keeps one waiting job; the worker takes it, Work produces
 * the event and runs the completion, and the result goes to the saved callback. Failed and dropped
 * jobs end in the error callback. Image saves of both kinds share one ImageEncoding.
 */
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"

#include "Applications/Daxen/CoreUtil/ProjectArchiveWriter.h"
#include "Applications/Daxen/CoreUtil/SettingsSaveWrapper.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/Algorithms/ThreadWorker.h"
#include "Platform/Core/Path.h"

#include <glog/logging.h>
#include <mutex>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

const char* const WORKER_NAME = "Save manager";

// One job. A project job is one whose undo is set.
struct SaveParams {
    // Image jobs fill frame, passThrough and encodingSettings; project jobs fill session and undo.
    // Both carry settings and the completion.
    SP<const Proc::IDataVideo> frame;
    SP<const ISettingsSave> settings;
    PassThroughSettings passThrough;
    Core::Property encodingSettings{std::string()};
    std::string session;
    SP<IDaxenUndo> undo;
    SaveThreadManager::Completion complete;
};

// The job's event with the submitter's completion run over it.
ICoreEventHandler::SavedEvent Completed(ICoreEventHandler::SavedEvent event,
                                        const SaveThreadManager::Completion& complete)
{
    // The completion works on this function's own event by reference, so its changes are in what
    // is returned. An empty completion is allowed.
    if (complete)
        complete(event);
    return event;
}

// The target as reports name it: the file name only, since the path is the user's own.
std::string TargetName(const SaveParams& job)
{
    const std::string& fileName = job.settings->GetSettings().fileName;
    if (fileName.empty())
        return "the save";
    return "the save to '" + ioPath(fileName).filename().utf8string() + "'";
}

} // namespace

// Supplies the base worker with a queue of one slot, m_pending, and with the work, result and
// failure steps for it.
class SaveThreadManager::Impl
    : private Quessa::ThreadWorker<SaveParams, ICoreEventHandler::SavedEvent> {
public:
    Impl(Core::PerformanceTimer& timer, SavedCallback&& callback, ErrorCallback&& errorCallback,
         const ResourceRetryPolicy& retry)
        : ThreadWorker(WORKER_NAME), m_timer(timer), m_callback(std::move(callback)),
          m_errorCallback(std::move(errorCallback)),
          m_encoding(m_encoderMutex, m_stop.GetToken(), retry)
    {
        // Called in the constructor body, when the members and overrides the worker relies on
        // exist.
        WaitForStart();
    }

    ~Impl() override
    {
        // The worker must be stopped here and not in the base destructor, since its overrides use
        // members that are gone by then.
        BeginShutdown();
        WaitForStop();
    }

    void BeginShutdown()
    {
        // The stop request comes first so that a job waiting for an encoder gives up its wait.
        // This runs a second time from the destructor if the owner has already begun the shutdown,
        // so both calls must bear repeating.
        m_stop.RequestStop();
        BeginStop();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    ICoreEventHandler::SavedEvent SaveImage(const SP<const Proc::IDataVideo>& frame,
                                            const SP<const ISettingsSave>& settings,
                                            const PassThroughSettings& passThrough,
                                            const Core::Property& encodingSettings) const
    {
        return m_encoding.Save(frame, settings, passThrough, encodingSettings);
    }

    void Enqueue(const SP<const Proc::IDataVideo>& frame, const SP<const ISettingsSave>& settings,
                 const PassThroughSettings& passThrough, const Core::Property& encodingSettings,
                 Completion&& complete)
    {
        // The submitter returns before the job runs, so the job holds what it needs itself. undo
        // stays null, which marks it as an image job.
        auto job = std::make_unique<SaveParams>();
        job->frame = frame;
        job->settings = settings;
        job->passThrough = passThrough;
        job->encodingSettings = encodingSettings;
        job->complete = std::move(complete);
        // Qualified because the Enqueue overloads of this class hide the one in the base.
        ThreadWorker::Enqueue(std::move(job));
    }

    void Enqueue(const SP<const ISettingsSave>& settings, std::string&& session,
                 const SP<IDaxenUndo>& undo, Completion&& complete)
    {
        auto job = std::make_unique<SaveParams>();
        job->settings = settings;
        job->session = std::move(session);
        job->undo = undo;
        job->complete = std::move(complete);
        ThreadWorker::Enqueue(std::move(job));
    }

private:
    std::unique_ptr<SaveParams> EnqueueImpl(std::unique_ptr<SaveParams>&& job) const override
    {
        // Hands back the job that was waiting, or null if the slot was empty. With A running and B
        // waiting, submitting C returns B for ProcessDropped and leaves C in the slot.
        std::unique_ptr<SaveParams> replaced = std::move(m_pending);
        m_pending = std::move(job);
        return replaced;
    }

    // Whatever job held goes into the slot, so it must come in empty for the slot to end up free.
    void DequeueImpl(std::unique_ptr<SaveParams>& job) const override { job.swap(m_pending); }

    std::unique_ptr<SaveParams> ResetImpl() const override { return std::move(m_pending); }

    bool IsReadyImpl() const override { return m_pending != nullptr; }

    // The completion runs inside the work step, so an exception from it takes the same route as a
    // failed encoding.
    ICoreEventHandler::SavedEvent Work(const SaveParams& job) const override
    {
        ICoreEventHandler::SavedEvent event =
            Completed(job.undo ? ProjectArchiveWriter::Save(job.settings, job.session, job.undo)
                               : m_encoding.Save(job.frame, job.settings, job.passThrough,
                                                 job.encodingSettings),
                      job.complete);
        // Read after the completion, so a job submitted during the save already makes this false.
        // Synchronous saves do not pass here and leave the field as their event came.
        event.lastInQueue = !IsReady();
        return event;
    }

    void ProcessResult(ICoreEventHandler::SavedEvent&& event) override
    {
        // An empty callback throws std::bad_function_call, which is reported like a failure.
        m_callback(event);
    }

    void ProcessError(std::unique_ptr<SaveParams>&&, boost::exception_ptr failure) override
    {
        // Rethrowing recovers the exception's type and message; something not derived from
        // std::exception is reported with a general text.
        try {
            boost::rethrow_exception(failure);
        } catch (const std::exception& error) {
            Report(error);
        } catch (...) {
            Report(DaxenException("Unknown error"));
        }
    }

    void ProcessDropped(std::unique_ptr<SaveParams>&& job, Quessa::DropReason reason) override
    {
        // The exceptions below are built to carry the message and are not thrown. For /tmp/a.png
        // the first reads: A newer save replaced the save to 'a.png' before it started.
        const std::string target = TargetName(*job);
        if (reason == Quessa::DropReason::Replaced)
            Report(DaxenException("A newer save replaced " + target + " before it started"));
        else
            Report(DaxenException("Shutdown cancelled " + target + " before it started"));
    }

    void Report(const std::exception& error) const
    {
        ReportFailure(m_errorCallback, error, CoreAction::SAVE);
    }

    // The engine's timer the manager is built with; the saves are timed by the code that runs
    // them, so nothing here reads it yet.
    [[maybe_unused]] Core::PerformanceTimer& m_timer;
    // Held exactly while an encoder's or a writer's statistics are read, by the image jobs on
    // the worker and by synchronous saves on their callers' threads; nothing is waited for
    // under it.
    std::mutex m_encoderMutex;
    // Null when nothing waits. It is mutable because the queue hooks that change it are const.
    mutable std::unique_ptr<SaveParams> m_pending;
    SavedCallback m_callback;
    ErrorCallback m_errorCallback;
    Core::StopSource m_stop;
    // Must stay declared after m_encoderMutex and m_stop, because members are initialised in
    // declaration order and this one is built from both.
    ImageEncoding m_encoding;
};

SaveThreadManager::SaveThreadManager(Core::PerformanceTimer& timer, SavedCallback&& callback,
                                     ErrorCallback errorCallback, const ResourceRetryPolicy& retry)
    : m_impl(std::make_unique<Impl>(timer, std::move(callback), std::move(errorCallback), retry))
{
}

// Defaulted here because unique_ptr needs the complete Impl to destroy it.
SaveThreadManager::~SaveThreadManager() = default;

void SaveThreadManager::BeginShutdown()
{
    m_impl->BeginShutdown();
}

ICoreEventHandler::SavedEvent SaveThreadManager::Save(const SP<const Proc::IDataVideo>& frame,
                                                      const SettingsSave& settings,
                                                      const PassThroughSettings& passThrough,
                                                      const Core::Property& encodingSettings,
                                                      Completion complete) const
{
    if (!frame)
        DAXEN_THROW(DaxenException("No frame to save"));
    const SP<const ISettingsSave> wrapper = SettingsSaveWrapper::Create(settings);
    if (settings.synchronous)
        return Completed(m_impl->SaveImage(frame, wrapper, passThrough, encodingSettings),
                         complete);
    m_impl->Enqueue(frame, wrapper, passThrough, encodingSettings, std::move(complete));
    // The empty event means that the job was queued, not that it has finished.
    return ICoreEventHandler::SavedEvent();
}

ICoreEventHandler::SavedEvent SaveThreadManager::Save(const SettingsSave& settings,
                                                      std::string&& session,
                                                      const SP<IDaxenUndo>& undo,
                                                      Completion complete) const
{
    // Work tells the job kinds apart by undo, so a null one let through would be run as an image
    // job without a frame.
    if (!undo)
        DAXEN_THROW(DaxenException("No history to save as a project"));
    const SP<const ISettingsSave> wrapper = SettingsSaveWrapper::Create(settings);
    if (settings.synchronous)
        return Completed(ProjectArchiveWriter::Save(wrapper, session, undo), complete);
    m_impl->Enqueue(wrapper, std::move(session), undo, std::move(complete));
    return ICoreEventHandler::SavedEvent();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
