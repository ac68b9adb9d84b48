// The host's handler lists and the core events the engine raises.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Undo/DrawerEventForwarder.h"
#include "Platform/Core/OwnedThread.h"

#include <thread>

namespace Kelvor {
namespace Daxen {

void DaxenImpl::RegisterCoreEventHandler(ICoreEventHandler* handler)
{
    CoreHandlers().RegisterEventHandler(handler);
}

void DaxenImpl::UnregisterCoreEventHandler(ICoreEventHandler* handler)
{
    CoreHandlers().UnregisterEventHandler(handler);
}

void DaxenImpl::RegisterDrawerEventHandler(IDrawerEventHandler* handler)
{
    undo->RegisterEventHandler(handler);
}

void DaxenImpl::UnregisterDrawerEventHandler(IDrawerEventHandler* handler)
{
    undo->UnregisterEventHandler(handler);
}

IDaxenEventHandlerRegistrator& DaxenImpl::GetEventHandlerRegistrator()
{
    return *this;
}

void DaxenImpl::ThrowEventForCurrent(const std::string& action) const
{
    ThrowEventForCurrent(action, GetProgramErrorParams());
}

void DaxenImpl::ThrowEventForCurrent(const std::string& action, const Params& params) const
{
    CoreUtil::SendCurrentThrowEvent(CoreHandlers(), action, params);
}

void DaxenImpl::SendDrawerEvent(const std::function<void(IDrawerEventHandler&)>& call) const
{
    ForEachDrawerHandler(*undo, call);
}

void DaxenImpl::TakeReportFileName()
{
    std::string fileName =
        saveSettings.Read([](const SettingsSave& save) { return save.fileName; });
    const std::lock_guard<std::mutex> lock(reportMutex);
    reportFileName.swap(fileName);
}

// The undo store reports background frame writes ("SAVE") from its swap worker, and failed
// drawer handlers (under the action of the step they failed in) on the thread that changed the
// history: on a host's thread with the picture's parameters.
ErrorCallback DaxenImpl::UndoErrorCallback()
{
    return [this, fromWorker = CoreUtil::MakeThrowEventCallback(CoreHandlers(), nullptr)](
               const std::exception& error, const std::string& action) {
        // A background frame write, or a handler that failed on an application's commit: no
        // host command runs on that thread.
        if (action == CoreAction::SAVE || Core::IsOwnedThread()) {
            fromWorker(error, action);
            return;
        }
        CoreUtil::SendThrowEvent(CoreHandlers(), CoreUtil::CaptureFailure(error),
                                 action.empty() ? HistoryAction() : action,
                                 GetProgramErrorParams());
    };
}

std::string DaxenImpl::HistoryAction() const
{
    return historyActions.Read([](const HistoryActions& actions) {
        const auto named = actions.find(std::this_thread::get_id());
        return named == actions.end() ? std::string() : named->second;
    });
}

// Every report of the save worker may come from its own thread.
ErrorCallback DaxenImpl::SaveErrorCallback()
{
    return CoreUtil::MakeThrowEventCallback(CoreHandlers(), nullptr);
}

} // namespace Daxen
} // namespace Kelvor
