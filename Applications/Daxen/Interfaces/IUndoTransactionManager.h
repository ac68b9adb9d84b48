// IUndoTransactionManager: groups history changes into one undo step, and the scope guard that
// opens such a transaction for a block of code.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <memory>

namespace Kelvor {
namespace Daxen {

class IDrawerEventHandler;

// Not reference-counted; reached through the history that owns it.
class DAXEN_EXPORT IUndoTransactionManager {
public:
    // Changes made until the commit become one undo step. A start while a transaction is open
    // joins it: only the outermost commit or rollback closes it. Through the engine, a
    // synchronous application asked for on the transaction's thread ends before its call
    // returns and is one of these changes; an asynchronous one starts once the transaction is
    // closed and is none of them.
    virtual void TransactionStart() = 0;
    // Makes one step of the changes made since the start (none when nothing changed) and
    // delivers the drawer events held back meanwhile, an application's closing event among
    // them.
    virtual void TransactionCommit() = 0;
    // Reverts the changes made since the start, last first.
    virtual void TransactionRollback() = 0;
    // Drawer handlers are borrowed; null and already registered ones are ignored.
    virtual void RegisterHandler(IDrawerEventHandler* handler) = 0;
    virtual void UnregisterHandler(IDrawerEventHandler* handler) = 0;
    // Also true while an undo or a redo runs.
    virtual bool IsTransactionStarted() const = 0;

protected:
    virtual ~IUndoTransactionManager() = default;
};

namespace RAII {

// Opens a transaction for its scope unless one is open already (then it joins that one and
// does nothing at either end). At the end of the scope it commits when commit is true and the
// scope is left normally; it rolls back when commit is false or an exception leaves the scope.
// It never throws: a failure while closing is logged.
class DAXEN_EXPORT UniqueUndoTransactionGuard {
public:
    UniqueUndoTransactionGuard(IUndoTransactionManager& manager, bool commit);
    ~UniqueUndoTransactionGuard();

    UniqueUndoTransactionGuard(const UniqueUndoTransactionGuard&) = delete;
    UniqueUndoTransactionGuard& operator=(const UniqueUndoTransactionGuard&) = delete;

    // True when this guard opened the transaction and will close it.
    bool IsOwner() const { return static_cast<bool>(m_record); }

private:
    struct Record;
    std::unique_ptr<Record> m_record;
};

// Opens (or joins) a transaction for its scope and commits it however the scope is left: the
// engine's own multi-part commits are never rolled back, so the parts made before a failure
// stay. It never throws at its end: a failure while closing is logged.
class DAXEN_EXPORT CommittedUndoTransaction {
public:
    explicit CommittedUndoTransaction(IUndoTransactionManager& manager);
    ~CommittedUndoTransaction();

    CommittedUndoTransaction(const CommittedUndoTransaction&) = delete;
    CommittedUndoTransaction& operator=(const CommittedUndoTransaction&) = delete;

private:
    IUndoTransactionManager& m_manager;
};

} // namespace RAII
} // namespace Daxen
} // namespace Kelvor
