#include "Applications/Daxen/CoreUtil/HistoryGate.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

bool HistoryGate::IsHeldByThisThread() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_depth != 0 && m_holder == std::this_thread::get_id();
}

std::uint64_t HistoryGate::GetWaitingCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

void HistoryGate::Acquire()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_depth != 0 && m_holder == self) {
        ++m_depth;
        return;
    }
    ++m_waiting;
    m_opened.wait(lock, [this] { return m_depth == 0; });
    --m_waiting;
    m_holder = self;
    m_depth = 1;
}

void HistoryGate::Release() noexcept
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_depth != 0)
            return;
        m_holder = std::thread::id();
    }
    m_opened.notify_all();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
