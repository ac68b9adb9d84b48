// HistoryGate: the one writer gate of an engine's history. An application holds it from its
// transaction start to its commit; every host command that changes the history holds it for the
// command, so changes of the history never interleave.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Threads: any thread may hold it, one at a time. A thread that holds it passes again at once
// (holds nest), and the gate opens for the next thread only when the outermost hold of the
// holder ends. The open gate goes to the waiters in the order they came. m_mutex is never held
// while the holder works, so what runs under a hold (store calls, handlers) never waits for it.
//
// A holder that waits for work on other threads, and cannot return before it ends, lends its
// hold (Loan): while the loan stands, the threads admitted to it take the gate in turn as
// if it were open, and every other thread waits as before. What the admitted threads change
// is changed under the lender's hold, as if the lender had done it.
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

    // Takes the gate as a Hold does, then lends it to the threads admitted to the loan until
    // the loan ends, on the thread that made it; the end waits for the hold of an admitted
    // thread still inside, so the lender never shares the gate. Made only where a Hold would
    // pass at once (IsLendableByThisThread); loans made on admitted threads nest.
    class Loan {
    public:
        explicit Loan(HistoryGate& gate);
        ~Loan();
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

    private:
        friend class HistoryGate;
        Hold m_hold;
        HistoryGate& m_gate;
        std::thread::id m_lender;
        // The number of holds under which the loan was made: the admitted threads hold above it.
        std::uint64_t m_base = 0;
        Loan* m_outer = nullptr;
        std::vector<std::thread::id> m_admitted; // guarded by the gate's m_mutex
    };

    // Admits the calling thread, or the thread given, to loan (nothing for a null loan) for
    // its own life. A thread admitted while it waits in a Hold goes on as soon as the loan is
    // free. Ends before its loan.
    class Admission {
    public:
        explicit Admission(Loan* loan);
        Admission(Loan* loan, std::thread::id thread);
        ~Admission();
        Admission(const Admission&) = delete;
        Admission& operator=(const Admission&) = delete;

    private:
        Loan* m_loan;
        std::thread::id m_thread;
    };

    HistoryGate() = default;
    HistoryGate(const HistoryGate&) = delete;
    HistoryGate& operator=(const HistoryGate&) = delete;
    // No hold may outlive the gate.
    ~HistoryGate() = default;

    // True while the calling thread holds the gate.
    bool IsHeldByThisThread() const;
    // True while the calling thread holds the gate or is admitted to the loan that stands: a
    // hold it takes waits for no thread outside that loan.
    bool IsLendableByThisThread() const;
    // Threads blocked in a Hold right now; for tests and diagnostics.
    std::uint64_t GetWaitingCount() const;

private:
    void Acquire();
    void Release() noexcept;
    // Under m_mutex: whether loan is the innermost loan or one it was made on.
    bool Stands(const Loan* loan) const;
    // Under m_mutex: whether self is admitted to the loan that stands, and whether it may take
    // the gate from that loan now.
    bool IsAdmitted(std::thread::id self) const;
    bool Admits(std::thread::id self) const;
    // Under m_mutex: the open gate goes to the next ticket that still waits.
    void ServeNext();

    mutable std::mutex
        m_mutex; // guards m_holder, m_depth, m_waiting, the tickets, m_loan and the loans
    std::condition_variable m_opened;
    // No thread while the gate is open, and while a loan stands that no admitted thread holds.
    std::thread::id m_holder;
    // Nested holds, the lenders' and their admitted threads' together; 0 while the gate is open.
    std::uint64_t m_depth = 0;
    std::uint64_t m_waiting = 0;
    // Tickets of the threads that wait for the open gate: the next one drawn, and the one it
    // opens for.
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
    // Tickets given up by threads admitted to a loan while they waited: the gate skips them.
    std::vector<std::uint64_t> m_givenUp;
    // The innermost loan that stands; null when none does.
    Loan* m_loan = nullptr;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
