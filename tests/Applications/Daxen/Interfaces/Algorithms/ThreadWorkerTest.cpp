/*
 * Drives the worker template through a small subclass and checks what it reports and in which
 * order. Jobs go in through Submit, wait in the single slot m_pending, run in Work on the worker's
 * thread and end in ProcessResult, ProcessError or ProcessDropped, which write to a shared
 * Journal. Tests wait on that journal and hold a job inside Work with a gate or until the stop, so
 * the expected order does not hang on timing. The worker keeps references to journal and gate, so
 * both must be declared before it and outlive it.
 */
#include "Applications/Daxen/Interfaces/Algorithms/ThreadWorker.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include "tests/Support/Gate.h"
#include "tests/Support/LogCapture.h"
#include <chrono>

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Kelvor;

namespace {

// Where a job fails: the middle three throw different kinds of exception from Work, and InResult
// lets Work succeed and throws from ProcessResult.
enum class Failure { None, Daxen, Standard, Other, InResult };

struct Job {
    int id = 0;
    Failure failure = Failure::None;
    // Work waits until the test opens the gate, so that the test controls when it ends.
    bool waitForGate = false;
    // Work runs until the stop begins, as long work that polls the worker would.
    bool runUntilStop = false;
};

struct Result {
    int id = 0;
    // True when no other job was waiting at the moment Work returned.
    bool lastInQueue = false;
    Failure failure = Failure::None;
};

// Everything the worker reports, in the order it happened.
class Journal {
public:
    void Add(const std::string& line)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
        // Wakes all waiters, as each may be waiting for a different count.
        m_changed.notify_all();
    }
    std::vector<std::string> Lines() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Blocks until at least count lines exist. There is no time limit, so a line that never comes
    // hangs the test instead of failing it.
    void WaitFor(std::size_t count) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_lines.size() >= count; });
    }

private:
    // Mutable so that the const readers Lines and WaitFor can lock.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

using Testing::Gate;

std::string ReasonText(Quessa::DropReason reason)
{
    return reason == Quessa::DropReason::Replaced ? "replaced" : "stopped";
}

// A worker with one waiting slot, as the save manager keeps it.
class TestWorker : private Quessa::ThreadWorker<Job, Result> {
public:
    TestWorker(Journal& journal, const Gate& gate)
        : ThreadWorker("Test worker"), m_journal(journal), m_gate(gate)
    {
        // Called in the body, when the journal, the gate and the slot are set up for the overrides
        // that the worker's thread calls.
        WaitForStart();
    }
    // The stop has to finish here, while the overrides and the members they use still exist; in
    // the base's destructor they would be gone.
    ~TestWorker() override { WaitForStop(); }

    void Submit(Job job) { Enqueue(std::make_unique<Job>(job)); }
    using ThreadWorker::WaitForStop;

private:
    // Puts the new job in the slot and hands back the one it displaced, or null if the slot was
    // free. With job 2 waiting, submitting 3 returns 2, which then shows up as "dropped 2
    // replaced".
    std::unique_ptr<Job> EnqueueImpl(std::unique_ptr<Job>&& job) const override
    {
        std::swap(m_pending, job);
        // The parameter is a named reference, so it has to be moved explicitly out of it.
        return std::move(job);
    }
    // A swap, so whatever the caller's pointer held lands in the slot; the slot ends up free only
    // if that pointer was empty.
    void DequeueImpl(std::unique_ptr<Job>& job) const override { job.swap(m_pending); }
    // Moving from a unique_ptr leaves it null, so the slot reads as empty afterwards.
    std::unique_ptr<Job> ResetImpl() const override { return std::move(m_pending); }
    bool IsReadyImpl() const override { return m_pending != nullptr; }

    Result Work(const Job& job) const override
    {
        // Written before any waiting, so a test that sees this line knows the job has left the
        // slot and is running.
        m_journal.Add("start " + std::to_string(job.id));
        if (job.waitForGate)
            m_gate.Pass();
        // Ends when the stop begins, because IsRunning turns false then; without a stop this job
        // would never finish.
        while (job.runUntilStop && IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        switch (job.failure) {
        case Failure::Daxen:
            DAXEN_THROW(Daxen::DaxenException(Daxen::DAXEN_ERROR_SAVE_IO, "cannot save"));
        case Failure::Standard:
            throw std::runtime_error("standard failure");
        case Failure::Other:
            throw 42;
        case Failure::None:
        case Failure::InResult:
            break;
        }
        // The queue is looked at after the work, so a job submitted meanwhile makes this result
        // not the last.
        return {job.id, !IsReady(), job.failure};
    }

    void ProcessResult(Result&& result) override
    {
        // Thrown before the journal line, so such a job leaves an error line and no "done" line.
        if (result.failure == Failure::InResult)
            throw std::logic_error("handler failure");
        m_journal.Add("done " + std::to_string(result.id) + (result.lastInQueue ? " last" : ""));
        // Results must be handled on the worker's thread, not on the one that built the worker.
        EXPECT_NE(std::this_thread::get_id(), m_testThread);
    }

    // Rethrows the stored exception to find out its type. The thrown 42 matches neither typed
    // handler and is reported as "unknown". The job comes along, so the report can name its id.
    void ProcessError(std::unique_ptr<Job>&& job, boost::exception_ptr error) override
    {
        std::string kind = "?";
        try {
            boost::rethrow_exception(error);
        } catch (const Daxen::DaxenException& caught) {
            kind = "daxen " + std::to_string(caught.GetErrorCode());
        } catch (const std::exception& caught) {
            kind = caught.what();
        } catch (...) {
            kind = "unknown";
        }
        m_journal.Add("error " + std::to_string(job->id) + " " + kind);
    }

    void ProcessDropped(std::unique_ptr<Job>&& job, Quessa::DropReason reason) override
    {
        m_journal.Add("dropped " + std::to_string(job->id) + " " + ReasonText(reason));
    }

    Journal& m_journal;
    const Gate& m_gate;
    // Taken during construction, so it is the id of the thread that creates the worker.
    const std::thread::id m_testThread = std::this_thread::get_id();
    // Mutable because the queue hooks are const. It has no lock of its own and relies on the base
    // not to run two hooks at once.
    mutable std::unique_ptr<Job> m_pending;
};

// Collects the lines the worker template logs.
class WorkerLog : public Testing::LogCapture {
public:
    // Filters by the template's header name, since its log lines come from there.
    WorkerLog() : LogCapture("ThreadWorker.h") {}
};

using Lines = std::vector<std::string>;

} // namespace

TEST(ThreadWorker, RunsAQueuedJobOnItsThread)
{
    Journal journal;
    Gate gate;
    TestWorker worker(journal, gate);
    worker.Submit({1});
    // Two lines mean that the job has started and its result has been handled.
    journal.WaitFor(2);
    EXPECT_EQ(journal.Lines(), (Lines{"start 1", "done 1 last"}));
}

// Job 1 is held at the gate, so jobs 2 and 3 compete for the one slot and 3 pushes 2 out.
TEST(ThreadWorker, AReplacedJobIsReportedAndTheNewestRuns)
{
    Journal journal;
    Gate gate;
    {
        TestWorker worker(journal, gate);
        worker.Submit({1, Failure::None, true});
        journal.WaitFor(1);
        worker.Submit({2});
        worker.Submit({3});
        // The report comes from the submitting call itself.
        EXPECT_EQ(journal.Lines(), (Lines{"start 1", "dropped 2 replaced"}));
        gate.Open();
        // Waits for all five lines before the worker is destroyed; otherwise the stop could catch
        // job 3 still waiting and report it as stopped.
        journal.WaitFor(5);
    }
    // Job 1 finished while job 3 waited, so its result is not the last.
    EXPECT_EQ(journal.Lines(),
              (Lines{"start 1", "dropped 2 replaced", "done 1", "start 3", "done 3 last"}));
}

// Job 2 follows each failure to show that the worker's thread survived it.
TEST(ThreadWorker, FailuresAreReportedAndTheWorkerGoesOn)
{
    struct Case {
        Failure failure;
        std::string report;
    };
    const Case cases[] = {
        {Failure::Daxen, "error 1 daxen 11"},
        {Failure::Standard, "error 1 standard failure"},
        {Failure::Other, "error 1 unknown"},
        {Failure::InResult, "error 1 handler failure"},
    };
    for (const Case& c : cases) {
        Journal journal;
        Gate gate;
        TestWorker worker(journal, gate);
        worker.Submit({1, c.failure});
        journal.WaitFor(2);
        worker.Submit({2});
        journal.WaitFor(4);
        EXPECT_EQ(journal.Lines(), (Lines{"start 1", c.report, "start 2", "done 2 last"}));
    }
}

// Job 1 polls until the stop begins, so it is certain to be running while job 2 waits. Job 1 may
// finish and gets its result; job 2 never starts.
TEST(ThreadWorker, StopFinishesTheRunningJobAndReportsTheWaitingOne)
{
    Journal journal;
    Gate gate;
    auto worker = std::make_unique<TestWorker>(journal, gate);
    worker->Submit({1, Failure::None, false, true});
    journal.WaitFor(1);
    worker->Submit({2});
    // Destroys the worker, which returns only after the stop, so the journal can be read without
    // waiting.
    worker.reset();
    EXPECT_EQ(journal.Lines(), (Lines{"start 1", "done 1", "dropped 2 stopped"}));
}

TEST(ThreadWorker, JobsAfterTheStopAreReportedAtOnce)
{
    Journal journal;
    Gate gate;
    TestWorker worker(journal, gate);
    worker.WaitForStop();
    worker.Submit({7});
    // Read straight after Submit without a wait, so the report must come from within that call.
    EXPECT_EQ(journal.Lines(), (Lines{"dropped 7 stopped"}));
    // A second stop, from the destructor, finds nothing left to do.
}

// Four threads submit 200 jobs each against one slot, so many are replaced, but none may vanish or
// be reported twice.
TEST(ThreadWorker, ManySubmittersLoseNoJobUnreported)
{
    Journal journal;
    Gate gate;
    gate.Open();
    constexpr int THREADS = 4;
    constexpr int JOBS = 200;
    {
        TestWorker worker(journal, gate);
        std::vector<std::thread> submitters;
        for (int t = 0; t < THREADS; ++t)
            submitters.emplace_back([&, t] {
                for (int j = 0; j < JOBS; ++j)
                    worker.Submit({t * JOBS + j});
            });
        for (std::thread& submitter : submitters)
            submitter.join();
    }
    // Every job either ran to a result or was reported as dropped, exactly once.
    std::vector<int> seen(THREADS * JOBS, 0);
    for (const std::string& line : journal.Lines()) {
        // A job that ran has both a start line and a final line, so start lines are skipped to
        // count it once.
        if (line.rfind("start ", 0) == 0)
            continue;
        const std::size_t space = line.find(' ');
        // The number after the first space is the id; stoi stops at the next space, so "done 12
        // last" gives 12. An id outside the range makes at throw.
        ++seen.at(std::stoi(line.substr(space + 1)));
    }
    for (int id = 0; id < THREADS * JOBS; ++id)
        EXPECT_EQ(seen[id], 1) << "job " << id;
}

TEST(ThreadWorker, LifecycleLinesInOrder)
{
    // Declared outside the block so that it still listens when the worker's destructor logs the
    // final "dead" line.
    const WorkerLog log;
    {
        Journal journal;
        Gate gate;
        TestWorker worker(journal, gate);
    }
    EXPECT_EQ(log.Lines(), (Lines{"Test worker created", "Test worker wait for thread start",
                                  "Test worker thread started", "Test worker wait for thread stop",
                                  "Test worker thread stopped", "Test worker dead"}));
}
