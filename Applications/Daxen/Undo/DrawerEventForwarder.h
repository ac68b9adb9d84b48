// DrawerEventForwarder: a drawer-event handler that passes every event it receives on to the
// handlers of its own list, so that histories can chain their lists up to the undo manager.
#pragma once

#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Platform/Core/EventHandlerList.h"

namespace Kelvor {
namespace Daxen {

using DrawerEventHandlerList = Core::EventHandlerList<IDrawerEventHandler, Core::SyncExecutePolicy>;

// Holds no state of its own; each event is passed on unchanged, as a copy, so that the handlers
// down the chain never see a record that the sender changes meanwhile.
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
