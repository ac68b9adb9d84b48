#include "Platform/Core/StopToken.h"

#include <thread>

namespace Kelvor {
namespace Core {

bool StopToken::WaitFor(std::chrono::milliseconds delay) const
{
    if (!m_state) {
        // Nobody can ever stop a default token: the wait runs to its end.
        std::this_thread::sleep_for(delay);
        return true;
    }
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return !m_state->wake.wait_for(lock, delay, [this] { return m_state->requested.load(); });
}

void StopSource::RequestStop()
{
    if (!m_state)
        return;
    {
        // Set under the mutex, so a waiter between its test and its sleep cannot miss it.
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->requested.store(true);
    }
    m_state->wake.notify_all();
}

} // namespace Core
} // namespace Kelvor
