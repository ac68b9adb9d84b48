// The history as the host drives it: undo, redo and reset reported as core events, the fatal
// state that makes them inert, the shapes kept in place by a reset, and the forwarders to the
// undo store and its tool state.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/StoredRecord.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IUndoManager.h"

#include <exception>

namespace Kelvor {
namespace Daxen {

namespace {

// A step the host built, refused before it is stored when a session holding it could not be
// resumed.
void RequireStorableStep(const SettingsCore& settings, const MaskInfo& maskInfo)
{
    SettingsCore settingsBack;
    RequireReadBack(settings, settingsBack, "the step's settings");
    MaskInfo maskInfoBack;
    RequireReadBack(maskInfo, maskInfoBack, "the step's mask record");
}

} // namespace

bool DaxenImpl::CheckFatalError()
{
    if (!fatalError.load(std::memory_order_acquire))
        return false;
    // Written once, before the flag was published.
    CoreUtil::SendThrowEvent(CoreHandlers(), fatalException, CoreAction::FATAL_ERROR,
                             GetProgramErrorParams());
    return true;
}

void DaxenImpl::SetFatalError(const boost::exception_ptr& exception)
{
    const std::lock_guard<std::mutex> lock(fatalMutex);
    if (fatalError.load(std::memory_order_relaxed))
        return;
    fatalException = exception;
    fatalError.store(true, std::memory_order_release);
}

void DaxenImpl::Undo()
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    if (CheckFatalError())
        return;
    try {
        undo->Undo();
    } catch (...) {
        ThrowEventForCurrent(CoreAction::UNDO);
    }
}

void DaxenImpl::Redo()
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    if (CheckFatalError())
        return;
    try {
        undo->Redo();
    } catch (...) {
        ThrowEventForCurrent(CoreAction::REDO);
    }
}

void DaxenImpl::Reset(const ResetSettings& settings)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    if (CheckFatalError())
        return;
    const ScopedHistoryAction action(*this, CoreAction::RESET);
    try {
        // One step for the reset and the shapes it moves. It is closed on both ways out, so
        // the history stays as far as the reset got, and later changes are not drawn into it.
        IUndoTransactionManager& transactions = undo->GetTransactionManager();
        transactions.TransactionStart();
        std::exception_ptr failure;
        try {
            const Conf::FrameInfo before = undo->GetVideoInfo(CURRENT_STEP);
            undo->Reset(settings);
            CropShapesAfterReset(before);
        } catch (...) {
            failure = std::current_exception();
        }
        transactions.TransactionCommit();
        if (failure)
            std::rethrow_exception(failure);
    } catch (...) {
        ThrowEventForCurrent(CoreAction::RESET);
    }
}

// A reset to a step of another size keeps every active item where it was relative to the
// centre of the picture.
void DaxenImpl::CropShapesAfterReset(const Conf::FrameInfo& before)
{
    const Conf::FrameInfo after = undo->GetVideoInfo(CURRENT_STEP);
    if (after == before)
        return;
    const ROI crop((before.width - after.width) / 2, (before.height - after.height) / 2,
                   after.width, after.height);
    // Stored as every shape is, with the current tool's stamp.
    for (const ShapeInfo& item : undo->GetShapeActiveItems(ShapeType::ALL))
        SetShape(item.Crop(before, crop), nullptr);
}

bool DaxenImpl::IsUndoEnabled() const
{
    return undo->IsUndoEnabled();
}

bool DaxenImpl::IsRedoEnabled() const
{
    return undo->IsRedoEnabled();
}

IUndoTransactionManager& DaxenImpl::GetTransactionManager()
{
    return heldTransactions;
}

void DaxenImpl::HeldTransactions::TransactionStart()
{
    const CommandHold alive(m_engine);
    m_engine.hostTransactions.TransactionStart();
}

void DaxenImpl::HeldTransactions::TransactionCommit()
{
    const CommandHold alive(m_engine);
    m_engine.hostTransactions.TransactionCommit();
}

void DaxenImpl::HeldTransactions::TransactionRollback()
{
    const CommandHold alive(m_engine);
    m_engine.hostTransactions.TransactionRollback();
}

void DaxenImpl::HeldTransactions::RegisterHandler(IDrawerEventHandler* handler)
{
    m_engine.hostTransactions.RegisterHandler(handler);
}

void DaxenImpl::HeldTransactions::UnregisterHandler(IDrawerEventHandler* handler)
{
    m_engine.hostTransactions.UnregisterHandler(handler);
}

bool DaxenImpl::HeldTransactions::IsTransactionStarted() const
{
    return m_engine.hostTransactions.IsTransactionStarted();
}

unsigned DaxenImpl::GetCoreSize() const
{
    return undo->GetCoreSize();
}

void DaxenImpl::Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                    const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    const CommandHold alive(*this);
    RequireStorableStep(settings, maskInfo);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->Add(settings, frame, mask, maskInfo);
}

void DaxenImpl::Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                    const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    const CommandHold alive(*this);
    RequireStorableStep(settings, maskInfo);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->Set(settings, frame, mask, maskInfo);
}

unsigned DaxenImpl::GetPackageIndex(const std::string& packageName) const
{
    return undo->GetPackageIndex(packageName);
}

unsigned DaxenImpl::GetCurrentMaskIndex() const
{
    return undo->GetCurrentMaskIndex();
}

void DaxenImpl::LocaleChanged(const std::string& locale)
{
    const CommandHold alive(*this);
    // A change of stored states: an application that moves the shapes meanwhile would store
    // its moved states from the ones it read before, with their old layout.
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->LocaleChanged(locale);
}

const IToolsId& DaxenImpl::GetCurrentTool() const
{
    return undo->GetUndoManager()->GetCurrentTool();
}

IToolsId::Value DaxenImpl::GetCurrentToolID() const
{
    return undo->GetUndoManager()->GetCurrentToolID();
}

void DaxenImpl::SetCurrentTool(const IToolsId& other)
{
    const CommandHold alive(*this);
    undo->GetUndoManager()->SetCurrentTool(other);
}

void DaxenImpl::SetCurrentTool(Value value)
{
    const CommandHold alive(*this);
    undo->GetUndoManager()->SetCurrentTool(value);
}

bool DaxenImpl::GetPreserveToolIdOnUndo() const
{
    return undo->GetUndoManager()->GetPreserveToolIdOnUndo();
}

void DaxenImpl::SetPreserveToolIdOnUndo(bool preserve)
{
    undo->GetUndoManager()->SetPreserveToolIdOnUndo(preserve);
}

} // namespace Daxen
} // namespace Kelvor
