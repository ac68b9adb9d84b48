// FrameSwapWorker: writes the frame storage's swap batches to their raw frame files, in request
// order on a thread of its own, or at once on the caller's thread in sync mode.
#pragma once

#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Undo/FrameItem.h"
#include "Applications/Daxen/Undo/IDataOutputable.h"
#include "Platform/Core/JoiningThread.h"
#include "Platform/Core/StopToken.h"

#include <boost/exception_ptr.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <queue>
#include <vector>

namespace Kelvor {
namespace Daxen {

// One item chosen for a swap, with the name it is to be written under.
struct SwapEntry {
    FrameItemPtr item;
    ioPath name;
};
// Items chosen for one swap, written together.
using SwapBatch = std::vector<SwapEntry>;

// Threads: every public call runs under the undo store's lock, on whichever thread holds it,
// which alone reads the sync mode; the worker thread only takes batches off the queue and writes
// them. No lock of the worker is held while a frame is written, so a caller handing over the next
// batch never waits for the disk. A failed background write is reported through the error callback
// on the worker thread with the action CoreAction::SAVE; its frame stays in memory. Failures back
// off: one report per run of failures, until a write succeeds again, and MayRetry holds the next
// memory swap back until a commit or a delay that doubles with every failed batch. m_queueMutex
// guards that state too.
class FrameSwapWorker {
public:
    // Starts the thread; one that cannot be made raises std::system_error. errorCallback may be
    // empty.
    explicit FrameSwapWorker(ErrorCallback errorCallback);
    // Finish.
    ~FrameSwapWorker();

    FrameSwapWorker(const FrameSwapWorker&) = delete;
    FrameSwapWorker& operator=(const FrameSwapWorker&) = delete;

    // Hands batch to the thread and returns. In sync mode it writes the batch on the calling
    // thread instead and, once every item has been tried, raises the first failure: a project
    // save must not pass with a frame missing.
    void Write(SwapBatch batch);

    // Where the next frame files are written; DefaultDataOutputCreator at the start.
    void SetDataOutputCreator(IDataOutputable::DataOutputCreator creator);
    void SetSyncMode(bool sync) { m_syncMode = sync; }

    // Returns once every batch handed over so far has been tried: a stored record that names
    // frame files must not be written while some of them are still on their way to the disk.
    void WaitUntilWritten();

    // Whether a swap for memory should be tried now: always while writes succeed; during a run
    // of failures only after a commit (afterCommit) or once the delay has passed.
    bool MayRetry(bool afterCommit);

    // First delay after a failed batch, and its ceiling.
    static constexpr std::chrono::milliseconds FIRST_RETRY_DELAY{2000};
    static constexpr std::chrono::milliseconds LAST_RETRY_DELAY{120000};

    // Writes every batch still queued, then stops and joins the thread; idempotent. No Write
    // may follow.
    void Finish();

private:
    // The thread's body: batches in request order until the stop, then what is still queued.
    void Run(const Core::StopToken& stop);
    // Tries every item of batch: whether one was written, and the first failure, or null.
    FrameItem::SaveResult WriteBatch(const SwapBatch& batch) const;
    // Keeps the run of failures up to date; true when this failure is to be reported.
    bool NoteOutcome(const FrameItem::SaveResult& outcome);
    IDataOutputable::DataOutputCreator GetCreator() const;
    void ReportWriteFailure(const boost::exception_ptr& failure) const;

    const ErrorCallback m_errorCallback;
    bool m_syncMode = false;
    mutable std::mutex m_creatorMutex; // guards m_creator
    IDataOutputable::DataOutputCreator m_creator;
    std::mutex m_queueMutex; // guards m_queue; the stop is raised under it too
    std::queue<SwapBatch> m_queue;
    bool m_writing = false; // a batch taken off m_queue is being written; guarded by m_queueMutex
    // The run of failures, guarded by m_queueMutex.
    bool m_failing = false;
    std::chrono::milliseconds m_retryDelay = FIRST_RETRY_DELAY;
    std::chrono::steady_clock::time_point m_nextRetry;
    std::condition_variable m_queueChanged;
    std::condition_variable m_written; // m_queue emptied and no batch being written
    // Declared last: the thread starts once every member it uses exists.
    Core::JoiningThread m_thread;
};

} // namespace Daxen
} // namespace Kelvor
