// CoreUtil::SaveThreadManager: runs the engine's save jobs, encoded images and project
// archives, either at once on the caller's thread or on its own worker thread "Save manager".
// Each job ends in a saved event that carries the bytes; what is done with them (a file
// written, a header completed) is the submitter's completion, run where the job ran.
#pragma once

#include "Applications/Daxen/CoreSettings/PassThroughSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreUtil/ImageEncoding.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/DataVideo.h"

#include <functional>
#include <memory>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// A job is synchronous when its settings say so: it runs on the caller's thread, its event is
// returned and its failures are thrown to the caller. Otherwise it is queued: Save returns the
// empty event and the job's event later reaches the saved callback on the worker thread. The
// worker keeps at most one waiting job; a newer queued job takes the place of one that has not
// started.
//
// Every queued save that yields no event is reported to the error callback with the action
// "SAVE": a job whose work failed (on the worker thread, with the job's own exception), a job
// that a newer one replaced (on the submitting thread) and a job still waiting when the manager
// is destroyed (on the destroying thread). A failure of the saved callback is reported the same
// way. An empty error callback drops these reports after logging them.
class SaveThreadManager {
public:
    using SavedCallback = std::function<void(ICoreEventHandler::SavedEvent)>;
    // Runs once a job has made its bytes, on the thread that ran the job, before the event is
    // returned or reaches the saved callback; it may replace the event's bytes. What it throws
    // is the job's failure: a queued job then yields no event and is reported like a failed one.
    using Completion = std::function<void(ICoreEventHandler::SavedEvent&)>;

    // Starts the worker and returns once it runs; a thread that cannot be made raises
    // std::system_error "thread constructor failed". timer is kept for the manager's lifetime.
    // retry bounds the waits for an encoder that reports a resource shortage.
    SaveThreadManager(Core::PerformanceTimer& timer, SavedCallback&& callback,
                      ErrorCallback errorCallback,
                      const ResourceRetryPolicy& retry = ResourceRetryPolicy());
    // Cuts resource waits short, lets a running job end (its event or failure is still
    // delivered), joins the worker and reports a waiting job as cancelled. No Save may be in
    // progress.
    ~SaveThreadManager();

    // Begins the shutdown without waiting: resource waits are cut short and no queued job
    // starts any more; a running job goes on. The destructor completes it. Lets an owner ask
    // every worker to stop before it waits for any of them.
    void BeginShutdown();

    SaveThreadManager(const SaveThreadManager&) = delete;
    SaveThreadManager& operator=(const SaveThreadManager&) = delete;

    // Image job: encodes frame (only read, shared with the job) as the settings' codec, with
    // the output resolution of passThrough and the codec description encodingSettings. A null
    // frame raises DaxenException at once.
    ICoreEventHandler::SavedEvent Save(const SP<const Proc::IDataVideo>& frame,
                                       const SettingsSave& settings,
                                       const PassThroughSettings& passThrough,
                                       const Core::Property& encodingSettings,
                                       Completion complete = Completion()) const;

    // Project job: writes session (the session text without its history section) and undo, a
    // store built for this save only, as a project archive. A null store raises DaxenException
    // at once.
    ICoreEventHandler::SavedEvent Save(const SettingsSave& settings, std::string&& session,
                                       const SP<IDaxenUndo>& undo,
                                       Completion complete = Completion()) const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
