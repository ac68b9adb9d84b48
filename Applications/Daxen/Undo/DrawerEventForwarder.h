// DrawerEventForwarder: a drawer-event handler that passes every event it receives on to the
// handlers of its own list, so that histories can chain their lists up to the undo manager.
#pragma once

#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Platform/Core/EventHandlerList.h"

namespace Kelvor {
namespace Daxen {

using DrawerEventHandlerList = Core::EventHandlerList<IDrawerEventHandler, Core::SyncExecutePolicy>;

// Runs call(IDrawerEventHandler&) on a snapshot of list's handlers, without the list's delivery
// lock: the histories' chain up to the undo manager runs under the store's lock, which is then
// the one lock on that path, whoever else delivers through these lists. A handler that throws
// ends the delivery, and the exception reaches the caller.
template <class Call>
void ForEachDrawerHandler(const DrawerEventHandlerList& list, const Call& call)
{
    for (IDrawerEventHandler* handler : list.GetEventHandlers())
        call(*handler);
}

// Holds no state of its own; each event is passed on unchanged, as a copy, so that the handlers
// down the chain never see a record that the sender changes meanwhile. Threads: as the lists of
// the store's histories, under the store's lock (ForEachDrawerHandler).
class DrawerEventForwarder : public virtual DrawerEventHandlerList,
                             public virtual IDrawerEventHandler {
public:
    DrawerEventForwarder() = default;
    ~DrawerEventForwarder() override;

    void HandleUndo(const DrawerEventUndo& event) override;
    void HandleFrame(const DrawerEventFrame& event) override;
    void HandleChangeToSave(const DrawerEventChangeToSave& event) override;
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override;
    void HandleForeground(const DrawerEventForeground& event) override;
    void HandleToolIdChange(const DrawerEventToolIdChange& event) override;
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override;
};

} // namespace Daxen
} // namespace Kelvor
