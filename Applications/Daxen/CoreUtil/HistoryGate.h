// HistoryGate: the one writer gate of an engine's history. An application holds it from its
// transaction start to its commit; every host command that changes the history holds it for the
// command, so changes of the history never interleave.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Threads: any thread may hold it, one at a time. A thread that holds it passes again at once
// (holds nest), and the gate opens for the next thread only when the outermost hold of the
// holder ends. Waiters are not served in any fixed order. m_mutex is never held while the
// holder works, so what runs under a hold (store calls, handlers) never waits for it.
class HistoryGate {
public:
    // Blocks until this thread may write the history; releases in its destructor.
    class Hold {
    public:
        explicit Hold(HistoryGate& gate) : m_gate(gate) { m_gate.Acquire(); }
        ~Hold() { m_gate.Release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        HistoryGate& m_gate;
    };

    HistoryGate() = default;
    HistoryGate(const HistoryGate&) = delete;
    HistoryGate& operator=(const HistoryGate&) = delete;
    // No hold may outlive the gate.
    ~HistoryGate() = default;

    // True while the calling thread holds the gate.
    bool IsHeldByThisThread() const;
    // Threads blocked in a Hold right now; for tests and diagnostics.
    std::uint64_t GetWaitingCount() const;

private:
    void Acquire();
    void Release() noexcept;

    mutable std::mutex m_mutex; // guards m_holder, m_depth, m_waiting
    std::condition_variable m_opened;
    std::thread::id m_holder;
    // Nested holds of m_holder; 0 while the gate is open.
    std::uint64_t m_depth = 0;
    std::uint64_t m_waiting = 0;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
