/*
 * Keeps one record per delivering thread and joins it to the gate's loan from both sides: a
 * Delivery begun under a standing Lend admits its own thread, while a new Lend admits the threads
 * already recorded. Both do so under m_mutex, so neither misses the other.
 */
#include "Applications/Daxen/CoreUtil/PreviewDeliveries.h"

#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

PreviewDeliveries::PreviewDeliveries(HistoryGate& gate) : m_gate(gate) {}

PreviewDeliveries::Delivery::Delivery(PreviewDeliveries* deliveries) : m_deliveries(deliveries)
{
    if (!m_deliveries)
        return;
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> lock(m_deliveries->m_mutex);
    Delivering& entry = m_deliveries->m_delivering[self];
    // Only the outermost delivery asks for admission; a nested one shares the record, which a Lend
    // made in between has already filled.
    if (entry.depth++ == 0 && m_deliveries->m_loan)
        entry.admission = std::make_unique<HistoryGate::Admission>(m_deliveries->m_loan, self);
}

PreviewDeliveries::Delivery::~Delivery()
{
    if (!m_deliveries)
        return;
    const std::lock_guard<std::mutex> lock(m_deliveries->m_mutex);
    // The search goes by thread id, so a Delivery must end on the thread that began it. Erasing
    // the record also ends its admission.
    const auto entry = m_deliveries->m_delivering.find(std::this_thread::get_id());
    if (entry != m_deliveries->m_delivering.end() && --entry->second.depth == 0)
        m_deliveries->m_delivering.erase(entry);
}

PreviewDeliveries::Lend::Lend(PreviewDeliveries& deliveries) : m_deliveries(deliveries)
{
    {
        const std::lock_guard<std::mutex> lock(m_deliveries.m_mutex);
        if (m_deliveries.m_loan)
            return;
    }
    if (!m_deliveries.m_gate.IsLendableByThisThread())
        return;
    // Made outside m_mutex: taking the loan's hold may wait for an admitted thread inside the
    // gate, which may be starting a delivery.
    auto loan = std::make_unique<HistoryGate::Loan>(m_deliveries.m_gate);
    const std::lock_guard<std::mutex> lock(m_deliveries.m_mutex);
    // m_mutex was free meanwhile, so another Lend may stand by now. The lock is released before
    // the unused loan is destroyed, as locals go in reverse order.
    if (m_deliveries.m_loan)
        return;
    m_deliveries.m_loan = loan.get();
    m_deliveries.m_lender =
        std::make_unique<HistoryGate::Admission>(loan.get(), std::this_thread::get_id());
    for (auto& [thread, entry] : m_deliveries.m_delivering)
        entry.admission = std::make_unique<HistoryGate::Admission>(loan.get(), thread);
    m_loan = std::move(loan);
}

PreviewDeliveries::Lend::~Lend()
{
    if (!m_loan)
        return;
    {
        // Admissions go before the loan they refer to. The wait follows outside the lock, because
        // an admitted thread needs m_mutex to end its Delivery.
        const std::lock_guard<std::mutex> lock(m_deliveries.m_mutex);
        for (auto& delivering : m_deliveries.m_delivering)
            delivering.second.admission.reset();
        m_deliveries.m_lender.reset();
        m_deliveries.m_loan = nullptr;
    }
    // Waits for an admitted thread still inside the gate.
    m_loan.reset();
}

bool PreviewDeliveries::IsDeliveringOnThisThread() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_delivering.count(std::this_thread::get_id()) != 0;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
