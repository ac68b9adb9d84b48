// IDaxenEventHandlerRegistrator: how the host subscribes to the engine's core and drawer events.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {

class ICoreEventHandler;
class IDrawerEventHandler;

class DAXEN_EXPORT IDaxenEventHandlerRegistrator {
public:
    // The handlers are borrowed: the host keeps them alive until it unregisters them.
    virtual void RegisterCoreEventHandler(ICoreEventHandler* handler) = 0;
    virtual void UnregisterCoreEventHandler(ICoreEventHandler* handler) = 0;
    virtual void RegisterDrawerEventHandler(IDrawerEventHandler* handler) = 0;
    virtual void UnregisterDrawerEventHandler(IDrawerEventHandler* handler) = 0;

protected:
    virtual ~IDaxenEventHandlerRegistrator() = default;
};

} // namespace Daxen
} // namespace Kelvor
