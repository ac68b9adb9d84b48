// IPainterJobs: the engine's one serial worker for what a painter leaves to do after its stroke
// has ended (the refine brush's matting and commit), so that such work neither outlives the
// engine nor changes the history outside its writer gate.
#pragma once

#include "Platform/Core/ProgressController.h"

#include <functional>
#include <string>

namespace Kelvor {
namespace Daxen {

// Threads: Post is called on the host's thread; every job runs on the engine's painter worker,
// one at a time, in the order posted. The engine's teardown runs the jobs still queued and then
// joins the worker, so a job may rely on the engine's handlers while it runs, but it must hold
// its own references to whatever it uses (the undo store, frames, settings), never the engine.
class IPainterJobs {
public:
    // What a job reaches of the engine while it runs on the worker.
    class IContext {
    public:
        // Runs change with the history's writer gate held by the worker: no host command or
        // application changes the history meanwhile. change's exception reaches the caller.
        virtual void WithHistory(const std::function<void()>& change) = 0;
        // One core error event of the exception in flight under action; only inside a catch
        // block. Never throws.
        virtual void ReportCurrentFailure(const std::string& action) noexcept = 0;
        // The controller for the effects the job runs: it reports to host (which may be null)
        // and asks them to stop when host does and once the engine's teardown has begun.
        virtual SP<Core::IProgressController>
        Progress(const SP<Core::IProgressController>& host) = 0;

    protected:
        ~IContext() = default;
    };

    // A job should catch its own failures; one that escapes is logged and reported with an
    // empty action name, and the worker goes on with the next job.
    using Job = std::function<void(IContext& context)>;

    // Queues job behind those waiting. Raises std::system_error when the worker thread cannot
    // be started.
    virtual void Post(Job job) = 0;

protected:
    ~IPainterJobs() = default;
};

} // namespace Daxen
} // namespace Kelvor
