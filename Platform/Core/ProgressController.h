// Core::IProgressController: how long work reports how far it got and learns whether it should
// stop; Core::IProgressObserver: who a controller asks to stop.
#pragma once

#include "Platform/Core/EventHandlerList.h"
#include "Platform/Core/RefCount.h"

#include <cstdint>

namespace Kelvor {
namespace Core {

// Registered with a controller by a borrowed pointer: the observer unregisters itself before it
// goes away.
class IProgressObserver {
public:
    virtual ~IProgressObserver() = default;

    // true: the controller's owner asks the observed work to stop; false asks nothing.
    // Called on whatever thread the controller's owner delivers from.
    virtual void Stop(bool stop) = 0;
};

// The work (an effect, an application of effects) calls the progress slots on its own thread
// and polls CheckForStop. The observers are an EventHandlerList: null and already registered
// observers are ignored, unregistering removes the first equal entry and keeps the order of the
// rest, and a delivery (PerformForEachEventHandler) goes to the observers registered when it
// began, so one may unregister itself while it is told.
class IProgressController : public virtual IRefCountable,
                            public EventHandlerList<IProgressObserver, SyncExecutePolicy> {
public:
    KELVOR_SP_ALIASES(IProgressController);

    enum NotifyEvent : std::int32_t {
        Started = 1,
        Finished = 2,
        Stopped = 3,
        Failed = 4,
    };

    virtual void Notify(NotifyEvent event) = 0;
    // SetMaximum starts a count of n steps; SetProgress sets the position, IncProgress adds to it.
    // Values are passed as they are, unchecked.
    virtual void SetMaximum(long long n) = 0;
    virtual void SetProgress(long long n) = 0;
    virtual void IncProgress(long long n) = 0;
    // Whether the work should end now.
    virtual bool CheckForStop() const = 0;
};

// The controller used when nobody watches: it keeps the observer list, drops every progress
// call and never asks for a stop.
class ProgressControllerStub : public IProgressController, public RefCountImpl {
public:
    KELVOR_MAKE_SP_FRIEND;

    static SP<IProgressController> Create();

    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override { return false; }

protected:
    ProgressControllerStub() = default;
    ~ProgressControllerStub() override = default;
};

} // namespace Core
} // namespace Kelvor
