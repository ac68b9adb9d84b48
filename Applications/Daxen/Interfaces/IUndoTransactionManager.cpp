/*
 * Ties a history transaction to a block of code in two ways: one guard starts it only if none is
 * open and chooses between commit and rollback at the end, the other starts it unconditionally and
 * commits. Both destructors catch what closing throws, since an exception escaping a destructor
 * would end the program.
 */
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"

#include "Platform/Core/Exception.h"

#include <exception>
#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {
namespace RAII {

struct UniqueUndoTransactionGuard::Record {
    IUndoTransactionManager& manager;
    bool commit;
    // Exceptions in flight when the scope began; more at its end means it is being unwound.
    int uncaughtAtStart;
};

UniqueUndoTransactionGuard::UniqueUndoTransactionGuard(IUndoTransactionManager& manager,
                                                       bool commit)
{
    if (manager.IsTransactionStarted())
        return;
    // Allocated before the start, so that running out of memory here cannot leave a transaction
    // open with nobody to close it.
    m_record.reset(new Record{manager, commit, std::uncaught_exceptions()});
    try {
        manager.TransactionStart();
    } catch (...) {
        m_record.reset();
        throw;
    }
}

UniqueUndoTransactionGuard::~UniqueUndoTransactionGuard()
{
    if (!m_record)
        return;
    // Comparing counts keeps a guard usable inside cleanup code: 1 exception at the start and 1 at
    // the end is a normal exit, 2 means unwinding.
    const bool unwinding = std::uncaught_exceptions() > m_record->uncaughtAtStart;
    try {
        if (m_record->commit && !unwinding)
            m_record->manager.TransactionCommit();
        else
            m_record->manager.TransactionRollback();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Closing an undo transaction failed: " << DescriptionOf(error);
    } catch (...) {
        LOG(ERROR) << "Closing an undo transaction failed";
    }
}

CommittedUndoTransaction::CommittedUndoTransaction(IUndoTransactionManager& manager)
    : m_manager(manager)
{
    // If this throws, the destructor does not run, so no commit follows a failed start.
    m_manager.TransactionStart();
}

CommittedUndoTransaction::~CommittedUndoTransaction()
{
    try {
        m_manager.TransactionCommit();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Committing an undo transaction failed: " << DescriptionOf(error);
    } catch (...) {
        LOG(ERROR) << "Committing an undo transaction failed";
    }
}

} // namespace RAII
} // namespace Daxen
} // namespace Kelvor
