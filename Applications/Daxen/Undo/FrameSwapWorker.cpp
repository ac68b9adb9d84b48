/*
 * Saves batches of frames to their files on a background thread or, in sync mode, on the caller's.
 * Write queues a batch; Run takes batches in order, saves them through WriteBatch and passes each
 * result to NoteOutcome, whose failure state MayRetry reads to hold back further swaps.
 * m_queueMutex guards the queue, the writing flag and that failure state. Finish lets the queue
 * drain before it joins the thread.
 */
#include "Applications/Daxen/Undo/FrameSwapWorker.h"

#include <glog/logging.h>

#include <algorithm>

namespace Kelvor {
namespace Daxen {

// The thread may enter Run before this constructor returns, so m_thread must be initialized after
// the members Run uses.
FrameSwapWorker::FrameSwapWorker(ErrorCallback errorCallback)
    : m_errorCallback(std::move(errorCallback)), m_creator(DefaultDataOutputCreator),
      m_thread([this](const Core::StopToken& stop) { Run(stop); })
{
}

FrameSwapWorker::~FrameSwapWorker()
{
    Finish();
}

void FrameSwapWorker::Finish()
{
    if (!m_thread.Joinable())
        return;
    {
        // Raised under the queue mutex, so the thread cannot miss it between its check and
        // its wait.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_thread.RequestStop();
    }
    m_queueChanged.notify_one();
    m_thread.Join();
    VLOG(30) << "Swap worker joined";
}

void FrameSwapWorker::Write(SwapBatch batch)
{
    if (m_syncMode) {
        const FrameItem::SaveResult outcome = WriteBatch(batch);
        // The caller hears of a failure here, so only a success changes the run of failures.
        if (outcome.written && !outcome.failure)
            NoteOutcome(outcome);
        if (outcome.failure)
            boost::rethrow_exception(outcome.failure);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push(std::move(batch));
    }
    m_queueChanged.notify_one();
}

void FrameSwapWorker::WaitUntilWritten()
{
    std::unique_lock<std::mutex> lock(m_queueMutex);
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

void FrameSwapWorker::SetDataOutputCreator(IDataOutputable::DataOutputCreator creator)
{
    std::lock_guard<std::mutex> lock(m_creatorMutex);
    m_creator = std::move(creator);
}

IDataOutputable::DataOutputCreator FrameSwapWorker::GetCreator() const
{
    // Returns a copy, so this lock is not held during a write; WriteBatch asks again for each
    // entry, so a new creator can take effect mid-batch.
    std::lock_guard<std::mutex> lock(m_creatorMutex);
    return m_creator;
}

bool FrameSwapWorker::MayRetry(bool afterCommit)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return !m_failing || afterCommit || std::chrono::steady_clock::now() >= m_nextRetry;
}

FrameItem::SaveResult FrameSwapWorker::WriteBatch(const SwapBatch& batch) const
{
    FrameItem::SaveResult outcome;
    for (const SwapEntry& entry : batch) {
        const FrameItem::SaveResult result = entry.item->Save(GetCreator(), entry.name);
        outcome.written = outcome.written || result.written;
        // Later entries are still tried after a failure, but only the first failure is kept.
        if (result.failure && !outcome.failure)
            outcome.failure = result.failure;
    }
    return outcome;
}

// Returns true only for the first failure of a run, so failed retries stay quiet. A batch with
// both a saved and a failed frame ends the old run and starts a new one. After a success,
// successive failures wait FIRST_RETRY_DELAY, then twice, then four times that, capped at
// LAST_RETRY_DELAY.
bool FrameSwapWorker::NoteOutcome(const FrameItem::SaveResult& outcome)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (outcome.written) {
        m_failing = false;
        m_retryDelay = FIRST_RETRY_DELAY;
    }
    if (!outcome.failure)
        return false;
    const bool report = !m_failing;
    if (m_failing)
        m_retryDelay = std::min(m_retryDelay * 2, LAST_RETRY_DELAY);
    m_failing = true;
    m_nextRetry = std::chrono::steady_clock::now() + m_retryDelay;
    return report;
}

void FrameSwapWorker::ReportWriteFailure(const boost::exception_ptr& failure) const
{
    try {
        boost::rethrow_exception(failure);
    } catch (...) {
        ReportCurrentFailure(m_errorCallback, CoreAction::SAVE);
    }
}

void FrameSwapWorker::Run(const Core::StopToken& stop)
{
    VLOG(30) << "Swap worker started";
    for (;;) {
        SwapBatch batch;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_queueChanged.wait(lock, [&] { return !m_queue.empty() || stop.IsStopRequested(); });
            // A stop request alone does not end the loop; batches still queued are written first.
            if (m_queue.empty())
                break;
            batch = std::move(m_queue.front());
            m_queue.pop();
            // Set under the same lock as the pop, or WaitUntilWritten could see an empty queue
            // while the last batch is being written.
            m_writing = true;
        }
        LOG(INFO) << "Swap started";
        // A failed write leaves its frame in memory, so it is reported, not fatal.
        const FrameItem::SaveResult outcome = WriteBatch(batch);
        LOG(INFO) << "Swap done";
        if (NoteOutcome(outcome))
            ReportWriteFailure(outcome.failure);
        {
            // Cleared after the report, so WaitUntilWritten returns only once the error callback
            // has run; the callback itself must not wait there.
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_writing = false;
        }
        m_written.notify_all();
    }
    VLOG(30) << "Swap worker stopped";
}

} // namespace Daxen
} // namespace Kelvor
