// Core::BusyGate: a flag with one permit that marks work as started. Unlike a mutex, the thread
// that finishes the work releases it, which need not be the thread that took it.
#pragma once

#include <condition_variable>
#include <mutex>

namespace Kelvor {
namespace Core {

class BusyGate {
public:
    // True when the permit was free and is now taken.
    bool TryTake()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_taken)
            return false;
        m_taken = true;
        return true;
    }

    // Blocks until the permit is free, then takes it.
    void Take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock, [this] { return !m_taken; });
        m_taken = true;
    }

    // From any thread; harmless when the permit is free.
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_taken = false;
        }
        m_freed.notify_all();
    }

private:
    std::mutex m_mutex; // guards m_taken
    std::condition_variable m_freed;
    bool m_taken = false;
};

} // namespace Core
} // namespace Kelvor
