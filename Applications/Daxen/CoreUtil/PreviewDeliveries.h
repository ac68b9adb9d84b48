// PreviewDeliveries: the threads that deliver a painter's preview frames to the host, and the
// history hold lent to them by a holder of the history gate that waits for the painter, so that
// a handler of those frames that changes the history runs inside that hold instead of waiting
// for it.
#pragma once

#include "Applications/Daxen/CoreUtil/HistoryGate.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Threads: any. A thread delivers while a Delivery of it lives (deliveries of one thread nest);
// one Lend stands at a time, made and ended on the thread that holds the gate. m_mutex is taken
// before the gate's own mutex, never the other way, and is never held while the gate is waited
// for.
class PreviewDeliveries {
public:
    explicit PreviewDeliveries(HistoryGate& gate);
    PreviewDeliveries(const PreviewDeliveries&) = delete;
    PreviewDeliveries& operator=(const PreviewDeliveries&) = delete;
    // No Delivery or Lend may outlive it.
    ~PreviewDeliveries() = default;

    // Marks the calling thread as delivering for its life (nothing for null); while a Lend
    // stands, the thread is admitted to it, also when it already waits in a Hold.
    class Delivery {
    public:
        explicit Delivery(PreviewDeliveries* deliveries);
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        PreviewDeliveries* m_deliveries;
    };

    // Made right before the calling thread waits for a painter's workers (or for what waits
    // for them): when the thread may lend its hold of the gate, it lends it for the Lend's life
    // to every delivering thread, now and later, and to itself, so that handlers it runs while
    // it waits pass too. Otherwise, and while another Lend stands, it does nothing. What the
    // admitted threads change, they change inside the lender's hold, one at a time; the end
    // waits for the one inside. Under a standing Lend the lender takes the gate only as one of
    // the admitted threads.
    class Lend {
    public:
        explicit Lend(PreviewDeliveries& deliveries);
        ~Lend();
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

    private:
        PreviewDeliveries& m_deliveries;
        std::unique_ptr<HistoryGate::Loan> m_loan;
    };

    // True while the calling thread delivers.
    bool IsDeliveringOnThisThread() const;

private:
    struct Delivering {
        int depth = 0;
        // Its admission to the standing loan; null while none stands.
        std::unique_ptr<HistoryGate::Admission> admission;
    };

    HistoryGate& m_gate;
    mutable std::mutex m_mutex; // guards m_delivering, m_loan and m_lender
    std::map<std::thread::id, Delivering> m_delivering;
    // The loan of the Lend that stands; null when none does.
    HistoryGate::Loan* m_loan = nullptr;
    // The lender's own admission to that loan.
    std::unique_ptr<HistoryGate::Admission> m_lender;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
