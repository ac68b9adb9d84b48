// GatedTransactions: the transaction manager the engine hands to its host. A transaction the
// host opens holds the history gate until the host closes it, so an application never joins
// the host's step, and the host's step never takes in an application's changes.
#pragma once

#include "Applications/Daxen/CoreUtil/HistoryGate.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Threads: any thread; a transaction is opened and closed on one thread (the gate belongs to
// the opening thread until the outermost close). TransactionStart waits for the gate as every
// history command does; a transaction left open keeps applications waiting. m_mutex guards
// m_holds and is never held while the gate is waited for.
class GatedTransactions : public IUndoTransactionManager {
public:
    // undo is the engine's member itself, read at every use, so the manager follows when the
    // engine replaces its store; the gate must outlive this object.
    GatedTransactions(HistoryGate& gate, const SP<IDaxenUndo>& undo);
    // A transaction still open gives its holds back; the store's transaction stays open.
    ~GatedTransactions() override;

    GatedTransactions(const GatedTransactions&) = delete;
    GatedTransactions& operator=(const GatedTransactions&) = delete;

    // Waits for the gate, then opens (or joins) the store's transaction; a failure gives the
    // gate back.
    void TransactionStart() override;
    // Close the store's transaction, then give back the hold of the matching start; a close
    // without an open start of this manager only reaches the store.
    void TransactionCommit() override;
    void TransactionRollback() override;
    void RegisterHandler(IDrawerEventHandler* handler) override;
    void UnregisterHandler(IDrawerEventHandler* handler) override;
    bool IsTransactionStarted() const override;
    // For the engine's teardown: commits every transaction still open through this manager
    // and gives back its holds, so that nothing waits for a host that no longer closes them.
    // A failed commit is logged at ERROR; the hold is given back all the same.
    void CloseAll() noexcept;

private:
    IUndoTransactionManager& Store() const;
    void ReleaseOne() noexcept;

    HistoryGate& m_gate;
    const SP<IDaxenUndo>& m_undo;
    std::mutex m_mutex; // guards m_holds
    // One hold per open start, the newest last.
    std::vector<std::unique_ptr<HistoryGate::Hold>> m_holds;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
