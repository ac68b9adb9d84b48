/*
 * Pairs each transaction opened here with one hold on the gate, kept in m_holds as a stack. A
 * start takes the gate first and the store second; a commit or rollback goes to the store first
 * and gives the newest hold back on leaving. Handler registration and the started query go to the
 * store without taking the gate.
 */
#include "Applications/Daxen/CoreUtil/GatedTransactions.h"

#include "Platform/Core/ScopedFunctionCall.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

GatedTransactions::GatedTransactions(HistoryGate& gate, const SP<IDaxenUndo>& undo)
    : m_gate(gate), m_undo(undo)
{
}

GatedTransactions::~GatedTransactions() = default;

IUndoTransactionManager& GatedTransactions::Store() const
{
    return m_undo->GetTransactionManager();
}

void GatedTransactions::TransactionStart()
{
    // A local until the store has opened its transaction: if that throws, the hold's destructor
    // gives the gate back.
    auto hold = std::make_unique<HistoryGate::Hold>(m_gate);
    Store().TransactionStart();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_holds.push_back(std::move(hold));
}

void GatedTransactions::TransactionCommit()
{
    // Given back on every way out: a failed close must not keep applications out.
    const Core::ScopedFunctionCall release([this] { ReleaseOne(); });
    Store().TransactionCommit();
}

void GatedTransactions::TransactionRollback()
{
    const Core::ScopedFunctionCall release([this] { ReleaseOne(); });
    Store().TransactionRollback();
}

void GatedTransactions::RegisterHandler(IDrawerEventHandler* handler)
{
    Store().RegisterHandler(handler);
}

void GatedTransactions::UnregisterHandler(IDrawerEventHandler* handler)
{
    Store().UnregisterHandler(handler);
}

bool GatedTransactions::IsTransactionStarted() const
{
    return Store().IsTransactionStarted();
}

void GatedTransactions::CloseAll() noexcept
{
    for (;;) {
        {
            // Locked only for the look at m_holds: ReleaseOne locks the same non-recursive mutex
            // further down.
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_holds.empty())
                return;
        }
        try {
            Store().TransactionCommit();
        } catch (...) {
            LOG(ERROR) << "A transaction the host left open could not be closed: "
                       << boost::current_exception_diagnostic_information();
        }
        // Runs after a failed commit too, so each pass removes one hold and the loop ends.
        ReleaseOne();
    }
}

void GatedTransactions::ReleaseOne() noexcept
{
    // Declared outside the locked block, so the hold ends, and the gate may open, only after
    // m_mutex is given back.
    std::unique_ptr<HistoryGate::Hold> hold;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holds.empty())
            return;
        hold = std::move(m_holds.back());
        m_holds.pop_back();
    }
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
