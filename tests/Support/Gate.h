// A gate that worker threads wait at until the test opens it, so thread behaviour is tested by
// order rather than by sleeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Kelvor {
namespace Testing {

class Gate {
public:
    // Counts the caller as arrived, then blocks until the gate is open.
    void Pass() const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }

    void Open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // True once count callers have reached Pass; false when they have not by the deadline.
    bool WaitForArrivals(int count, std::chrono::seconds deadline = std::chrono::seconds(20)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, deadline, [&] { return m_arrived >= count; });
    }

private:
    mutable std::mutex m_mutex; // guards m_open, m_arrived
    mutable std::condition_variable m_changed;
    bool m_open = false;
    mutable int m_arrived = 0;
};

} // namespace Testing
} // namespace Kelvor
