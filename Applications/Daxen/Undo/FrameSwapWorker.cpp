#include "Applications/Daxen/Undo/FrameSwapWorker.h"

#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {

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
        const boost::exception_ptr failure = WriteBatch(batch);
        if (failure)
            boost::rethrow_exception(failure);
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
    std::lock_guard<std::mutex> lock(m_creatorMutex);
    return m_creator;
}

boost::exception_ptr FrameSwapWorker::WriteBatch(const SwapBatch& batch) const
{
    boost::exception_ptr firstFailure;
    for (const FrameItemPtr& item : batch) {
        const boost::exception_ptr failure = item->Save(GetCreator());
        if (failure && !firstFailure)
            firstFailure = failure;
    }
    return firstFailure;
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
            if (m_queue.empty())
                break;
            batch = std::move(m_queue.front());
            m_queue.pop();
            m_writing = true;
        }
        LOG(INFO) << "Swap started";
        // A failed write leaves its frame in memory, so it is reported, not fatal.
        const boost::exception_ptr failure = WriteBatch(batch);
        LOG(INFO) << "Swap done";
        if (failure)
            ReportWriteFailure(failure);
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_writing = false;
        }
        m_written.notify_all();
    }
    VLOG(30) << "Swap worker stopped";
}

} // namespace Daxen
} // namespace Kelvor
