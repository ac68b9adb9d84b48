// Quessa::ThreadWorker: one worker thread that runs jobs from a slot kept by the derived class,
// and reports every job that ends without a result: replaced, failed or cut off by the stop.
#pragma once

#include "Platform/Core/JoiningThread.h"

#include <atomic>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception_ptr.hpp>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <glog/logging.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace Kelvor {
namespace Quessa {

// The worker leaves the thread's scheduling priority as it is; the parameter is kept so that a
// platform with priorities can add values.
enum class ThreadPriority : std::uint8_t {
    Default,
};

// Why a job ended without running.
enum class DropReason : std::uint8_t {
    // A newer job took its place in the slot.
    Replaced,
    // The worker stopped while the job waited, or the job arrived after the stop.
    Stopped,
};

// A derived class keeps the waiting jobs (the four ...Impl operations, called only with the
// queue mutex held), does the work and takes the results. It must call WaitForStop() at the
// start of its own destructor: after that no hook runs any more, and the base destructor
// finds the thread joined.
//
// Hooks and threads: Work, ProcessResult and ProcessError run on the worker thread;
// ProcessDropped runs on the submitting thread (Replaced, or Stopped for a job that arrives
// after the stop) or on the thread that stops the worker (Stopped). Apart from the four slot
// operations, no hook runs with a mutex of the worker held.
template <class Job, class Result>
class ThreadWorker {
public:
    ThreadWorker(const ThreadWorker&) = delete;
    ThreadWorker& operator=(const ThreadWorker&) = delete;

protected:
    explicit ThreadWorker(std::string_view name) : m_name(name)
    {
        VLOG(30) << m_name << " created";
    }

    virtual ~ThreadWorker()
    {
        if (m_thread.Joinable()) {
            // Reaching here means a derived class skipped WaitForStop; join rather than leave
            // the thread running or terminate the process.
            LOG(ERROR) << m_name << " was not stopped by its owner";
            StopAndJoin();
        }
        VLOG(30) << m_name << " dead";
    }

    // Places the job in the slot and wakes the worker. A job that the slot gave back is
    // reported as Replaced; after the stop the job itself is reported as Stopped.
    void Enqueue(std::unique_ptr<Job>&& job)
    {
        std::unique_ptr<Job> replaced;
        bool stopped = false;
        {
            // Checked under the queue mutex: a stop clears the flag before it empties the
            // slot under the same mutex, so no job can slip in after that and be forgotten.
            const std::lock_guard<std::mutex> lock(m_queueMutex);
            stopped = !m_running.load();
            if (!stopped)
                replaced = EnqueueImpl(std::move(job));
        }
        if (stopped) {
            ProcessDropped(std::move(job), DropReason::Stopped);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(m_waitMutex);
            m_condition.notify_all();
        }
        if (replaced)
            ProcessDropped(std::move(replaced), DropReason::Replaced);
    }

    // True when a job is waiting, as Work may ask to tell whether its result is the last.
    bool IsReady() const
    {
        const std::lock_guard<std::mutex> lock(m_queueMutex);
        return IsReadyImpl();
    }

    // False once the stop has begun; long work polls it to give up early.
    bool IsRunning() const { return m_running.load(); }

    // Starts the thread and returns once it runs. Raises std::system_error with the text
    // "thread constructor failed" when no thread can be made.
    void WaitForStart(ThreadPriority = ThreadPriority::Default)
    {
        VLOG(30) << m_name << " wait for thread start";
        std::future<void> started = m_started.get_future();
        try {
            m_thread = Core::JoiningThread([this](const Core::StopToken&) { ThreadFunction(); });
        } catch (const std::system_error& error) {
            throw std::system_error(error.code(), "thread constructor failed");
        }
        started.wait();
        VLOG(30) << m_name << " thread started";
    }

    // Begins the stop without waiting: no job starts after it, a running one may finish.
    // WaitForStop completes it. Idempotent; callable from any thread but the worker's.
    void BeginStop()
    {
        m_running.exchange(false);
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        m_condition.notify_all();
    }

    // Lets a running job finish, joins the thread and reports a job still waiting as Stopped.
    // Idempotent; never called from the worker thread itself.
    void WaitForStop()
    {
        VLOG(30) << m_name << " wait for thread stop";
        StopAndJoin();
        VLOG(30) << m_name << " thread stopped";
        std::unique_ptr<Job> waiting;
        {
            const std::lock_guard<std::mutex> lock(m_queueMutex);
            waiting = ResetImpl();
        }
        if (waiting)
            ProcessDropped(std::move(waiting), DropReason::Stopped);
    }

    // Stores the job; gives back the job it displaces, or null.
    virtual std::unique_ptr<Job> EnqueueImpl(std::unique_ptr<Job>&& job) const = 0;
    // Moves the next job into the empty argument; leaves it empty when none waits.
    virtual void DequeueImpl(std::unique_ptr<Job>& job) const = 0;
    // Empties the slot and gives back what it held, or null.
    virtual std::unique_ptr<Job> ResetImpl() const = 0;
    virtual bool IsReadyImpl() const = 0;

    virtual Result Work(const Job& job) const = 0;
    virtual void ProcessResult(Result&& result) = 0;
    // A job whose Work or ProcessResult threw; the worker goes on with the next job.
    virtual void ProcessError(std::unique_ptr<Job>&&, boost::exception_ptr) {}
    // A job that never ran.
    virtual void ProcessDropped(std::unique_ptr<Job>&&, DropReason) {}
    virtual void ThreadFunctionInit() {}
    virtual void ThreadFunctionRelease() {}

private:
    void StopAndJoin()
    {
        BeginStop();
        m_thread.Join();
    }

    void ThreadFunction()
    {
        m_started.set_value();
        Guarded([this] { ThreadFunctionInit(); });
        while (m_running.load()) {
            if (!WaitForJob())
                break;
            std::unique_ptr<Job> job;
            {
                const std::lock_guard<std::mutex> lock(m_queueMutex);
                DequeueImpl(job);
            }
            if (job)
                RunJob(std::move(job));
        }
        Guarded([this] { ThreadFunctionRelease(); });
    }

    // True when a job waits; false when the stop began first, so a waiting job is not run.
    bool WaitForJob()
    {
        std::unique_lock<std::mutex> waitLock(m_waitMutex);
        while (m_running.load()) {
            {
                const std::lock_guard<std::mutex> queueLock(m_queueMutex);
                if (IsReadyImpl())
                    return true;
            }
            m_condition.wait(waitLock);
        }
        return false;
    }

    void RunJob(std::unique_ptr<Job>&& job)
    {
        boost::exception_ptr failure;
        try {
            ProcessResult(Work(*job));
        } catch (...) {
            LogCurrentException();
            failure = boost::current_exception();
        }
        if (failure)
            Guarded([&] { ProcessError(std::move(job), failure); });
    }

    // Runs a hook on the worker thread; nothing it throws may end the thread.
    template <class Hook>
    void Guarded(Hook&& hook)
    {
        try {
            hook();
        } catch (...) {
            LogCurrentException();
        }
    }

    void LogCurrentException() const
    {
        try {
            throw;
        } catch (const boost::exception& error) {
            LOG(WARNING) << boost::diagnostic_information(error);
        } catch (const std::exception& error) {
            LOG(WARNING) << error.what();
        } catch (...) {
            LOG(WARNING) << "Unknown error";
        }
    }

    const std::string m_name;
    std::atomic<bool> m_running{true};
    std::promise<void> m_started;
    // guards the sleep on m_condition, so a wake between the worker's test and its wait is kept
    std::mutex m_waitMutex;
    // guards the derived class's slot: every ...Impl operation runs with it held
    mutable std::mutex m_queueMutex;
    std::condition_variable m_condition;
    // Last, so that it is joined before the members its thread reads are destroyed.
    Core::JoiningThread m_thread;
};

} // namespace Quessa
} // namespace Kelvor
