#include "Applications/Daxen/CoreUtil/HistoryGate.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

HistoryGate::Loan::Loan(HistoryGate& gate) : m_hold(gate), m_gate(gate)
{
    const std::lock_guard<std::mutex> lock(gate.m_mutex);
    m_lender = gate.m_holder;
    m_base = gate.m_depth;
    m_outer = gate.m_loan;
    gate.m_loan = this;
    gate.m_holder = std::thread::id();
    gate.m_opened.notify_all();
}

HistoryGate::Loan::~Loan()
{
    {
        std::unique_lock<std::mutex> lock(m_gate.m_mutex);
        // A thread admitted no more may still be inside its hold, or in a loan of its own made
        // on this one: it finishes first.
        m_gate.m_opened.wait(lock, [this] {
            return !m_gate.Stands(this) ||
                   (m_gate.m_loan == this && m_gate.m_holder == std::thread::id());
        });
        // A loan whose lender's holds all ended meanwhile (its transaction closed from an
        // admitted thread) was dissolved with them.
        if (m_gate.m_loan == this) {
            m_gate.m_loan = m_outer;
            m_gate.m_holder = m_lender;
        }
    }
    // m_hold ends last: the lender's hold was taken for the loan.
}

HistoryGate::Admission::Admission(Loan* loan) : Admission(loan, std::this_thread::get_id()) {}

HistoryGate::Admission::Admission(Loan* loan, std::thread::id thread)
    : m_loan(loan), m_thread(thread)
{
    if (!m_loan)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_loan->m_gate.m_mutex);
        m_loan->m_admitted.push_back(m_thread);
    }
    // The thread may be waiting in a Hold already.
    m_loan->m_gate.m_opened.notify_all();
}

HistoryGate::Admission::~Admission()
{
    if (!m_loan)
        return;
    const std::lock_guard<std::mutex> lock(m_loan->m_gate.m_mutex);
    std::vector<std::thread::id>& admitted = m_loan->m_admitted;
    const auto entry = std::find(admitted.begin(), admitted.end(), m_thread);
    if (entry != admitted.end())
        admitted.erase(entry);
}

bool HistoryGate::IsHeldByThisThread() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_depth != 0 && m_holder == std::this_thread::get_id();
}

bool HistoryGate::IsLendableByThisThread() const
{
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_depth == 0)
        return false;
    if (m_holder == self)
        return true;
    return IsAdmitted(self);
}

std::uint64_t HistoryGate::GetWaitingCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

bool HistoryGate::Stands(const Loan* loan) const
{
    for (const Loan* standing = m_loan; standing; standing = standing->m_outer)
        if (standing == loan)
            return true;
    return false;
}

bool HistoryGate::IsAdmitted(std::thread::id self) const
{
    return m_loan && std::find(m_loan->m_admitted.begin(), m_loan->m_admitted.end(), self) !=
                         m_loan->m_admitted.end();
}

bool HistoryGate::Admits(std::thread::id self) const
{
    return m_holder == std::thread::id() && IsAdmitted(self);
}

void HistoryGate::ServeNext()
{
    ++m_serving;
    for (auto given = std::find(m_givenUp.begin(), m_givenUp.end(), m_serving);
         given != m_givenUp.end();
         given = std::find(m_givenUp.begin(), m_givenUp.end(), m_serving)) {
        m_givenUp.erase(given);
        ++m_serving;
    }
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
    // The open gate goes to the waiters in the order they came: a thread that takes it again
    // and again (a host's loop of commands) does not keep an application's commit waiting for
    // ever. A thread admitted to the loan that stands, before or while it waits, takes the gate
    // from the loan instead and gives its ticket up.
    const std::uint64_t ticket = m_nextTicket++;
    m_opened.wait(lock, [this, self, ticket] {
        return (m_depth == 0 && m_serving == ticket) || Admits(self);
    });
    if (m_depth == 0 || ticket == m_serving)
        ServeNext();
    else
        m_givenUp.push_back(ticket);
    --m_waiting;
    m_holder = self;
    ++m_depth;
}

void HistoryGate::Release() noexcept
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth == 0)
            return;
        if (--m_depth == 0) {
            // Every hold ended, the lenders' too: no loan stands any more.
            m_holder = std::thread::id();
            m_loan = nullptr;
        } else if (m_loan && m_depth <= m_loan->m_base && m_holder != std::thread::id()) {
            // An admitted thread's outermost hold ended: the loan is free for the next one.
            m_holder = std::thread::id();
        } else {
            return;
        }
    }
    m_opened.notify_all();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
