// DrawerEventHandler: the base of the engine's caches that listen to drawer events and care
// about only some of them.
#pragma once

#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"

namespace Kelvor {
namespace Daxen {

// Passes every event unchanged to its hook (the handler's name followed by Internal); each hook
// does nothing unless a cache overrides it.
class DrawerEventHandler : public IDrawerEventHandler {
public:
    void HandleUndo(const DrawerEventUndo& event) override { HandleUndoInternal(event); }
    void HandleFrame(const DrawerEventFrame& event) override { HandleFrameInternal(event); }
    void HandleChangeToSave(const DrawerEventChangeToSave& event) override
    {
        HandleChangeToSaveInternal(event);
    }
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override
    {
        HandleFrameTemporaryInternal(event);
    }
    void HandleForeground(const DrawerEventForeground& event) override
    {
        HandleForegroundInternal(event);
    }
    void HandleToolIdChange(const DrawerEventToolIdChange& event) override
    {
        HandleToolIdChangeInternal(event);
    }
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override
    {
        HandleChangeShapeItemInternal(event);
    }

    ~DrawerEventHandler() override = default;

protected:
    virtual void HandleUndoInternal(const DrawerEventUndo& /*event*/) {}
    virtual void HandleFrameInternal(const DrawerEventFrame& /*event*/) {}
    virtual void HandleChangeToSaveInternal(const DrawerEventChangeToSave& /*event*/) {}
    virtual void HandleFrameTemporaryInternal(const DrawerEventFrameTemporary& /*event*/) {}
    virtual void HandleForegroundInternal(const DrawerEventForeground& /*event*/) {}
    virtual void HandleToolIdChangeInternal(const DrawerEventToolIdChange& /*event*/) {}
    virtual void HandleChangeShapeItemInternal(const DrawerEventShapeItem& /*event*/) {}
};

} // namespace Daxen
} // namespace Kelvor
