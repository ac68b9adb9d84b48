// Core::IProgressController: how long work reports how far it got and learns that it should
// stop; Core::IProgressObserver: who is told of the progress.
#pragma once

#include "Platform/Core/RefCount.h"

namespace Kelvor {
namespace Core {

class IProgressObserver : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IProgressObserver);
    // Called on the thread that reported the progress, with no lock of the controller held.
    virtual void OnProgress(double fraction) = 0;
};

// Every member may be called from any thread.
class IProgressController : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IProgressController);

    // fraction is clamped to [0, 1]; NaN is ignored. Observers are told the stored value.
    virtual void SetProgress(double fraction) = 0;
    virtual double GetProgress() const = 0;

    // Asks the work to stop; the work polls IsStopped and ends early when it is set.
    virtual void Stop() = 0;
    virtual bool IsStopped() const = 0;

    // Progress back to 0 (observers are told) and the stop request withdrawn.
    virtual void Reset() = 0;

    // Observers are held until removed, so one that holds its controller must be removed.
    virtual void AddObserver(const SP<IProgressObserver>& observer) = 0;
    virtual void RemoveObserver(const SP<IProgressObserver>& observer) = 0;
};

// Records the progress and the stop request in atomics and passes progress to observers.
class ProgressControllerStub {
public:
    static SP<IProgressController> Create();
};

} // namespace Core
} // namespace Kelvor
