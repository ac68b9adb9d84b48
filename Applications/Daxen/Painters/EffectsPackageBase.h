// Painters::DaxenPainterEffectsPackageBase: what every effects-package painter shares: the
// package's effects in the order they apply, the start frame, the preview worker that renders
// requests as they arrive, and the commit of the package as one history step.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/EffectsPriorityList.h"
#include "Applications/Daxen/Painters/Impl.h"
#include "Platform/Core/BusyGate.h"
#include "Platform/Core/JoiningThread.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/Effect.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsPainterEffectsPackage;

namespace Helpers {
class AlphaHelper;
}

namespace Painters {

// A concrete package painter says how one effect applies to a frame (ApplyImpl) and how the
// package is committed (ApplyOnSave). The most-derived destructor calls waitForReadyToDelete()
// first, so no preview run calls into a half-destroyed painter.
//
// Threads: Start, PaintEffect, Save and destruction come from the engine, one call at a time;
// each preview run is a worker thread of this painter, which calls the preview callback. Lock
// order: busyGate, runMutex, dataMutex. PaintEffect changes the effect set under dataMutex only;
// Save, and so PrepareSettingsForSave and ApplyOnSave, read it holding busyGate and runMutex.
class DaxenPainterEffectsPackageBase : public virtual DaxenPainterImpl,
                                       protected CoreUtil::EffectsPriorityList {
public:
    explicit DaxenPainterEffectsPackageBase(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackageBase() override;

    // Takes over the current step's package when it is this one, and prepares the start frame.
    // The point is not used.
    void Start(int x, int y) override;
    // Merges the request's effects into the set (one effect per class id, the request's wins)
    // and renders a preview of the start frame with them on a worker, calling onResult there.
    // Unless deferred and no worker runs, it waits for that worker; a request that arrives while
    // one runs only merges, and the running worker renders it too. An empty request, or one whose
    // first entry is null, only marks the package as reset. Photo-effect failures of codes 2 and
    // 3 reach the caller; other failures of a run are logged and the run shows nothing.
    void PaintEffect(const EffectsSettings& request, const FrameCallback& onResult,
                     bool deferred) override;
    // Waits for any preview run, then commits: a reset package repeats the step under it with the
    // start frame; otherwise ApplyOnSave commits PrepareSettingsForSave's step. The argument is
    // not read.
    void Save(bool force) override;

protected:
    // Raise std::runtime_error "not implemented"; every created painter replaces both.
    virtual void ApplyOnSave(SP<Proc::IDataVideo>& frame, const SettingsCore& step) const;
    virtual void ApplyImpl(SP<Proc::IDataVideo>& frame, SP<const IEffectSettings> effect) const;
    // The step to commit: the current step's pass-through and general-frame settings, this
    // package's record, and clones of the set's effects in their order.
    virtual SettingsCore PrepareSettingsForSave() const;

    // When the current step belongs to this package: continue from the step under it (unless a
    // new package was asked for) and take over its effects, the empty effect left out.
    void Init();
    // Body of the worker: renders while requests are pending, then fulfils promise.
    void ApplyEffects(std::promise<void>& promise);
    // Joins the last worker; called by the most-derived destructor before anything else.
    void waitForReadyToDelete() const;

    // Holds the permit and the run lock for its lifetime, so no preview run reads the start
    // frame while its holder changes or commits it.
    class PreviewsHeld {
    public:
        explicit PreviewsHeld(const DaxenPainterEffectsPackageBase& painter);
        ~PreviewsHeld();
        PreviewsHeld(const PreviewsHeld&) = delete;
        PreviewsHeld& operator=(const PreviewsHeld&) = delete;

    private:
        Core::BusyGate& gate;
        std::unique_lock<std::mutex> lock;
    };

    const CoreUtil::EffectsPriorityList& Effects() const { return *this; }
    CoreUtil::EffectsPriorityList& Effects() { return *this; }

    // The engine's painter settings, cast to the package settings; null for other settings.
    SP<const SettingsPainterEffectsPackage> settings;
    // History index of the step the package applies to; its frame is the start frame.
    std::uint32_t packageIndex;
    std::string packageName;
    // An empty request arrived: Save removes the package. Never cleared.
    bool reset = false;
    // Keeps the start frame's alpha aside when the settings ask to restore it.
    SP<Helpers::AlphaHelper> alphaHelper;
    // The start frame, prepared by Start; never written once a preview may run. (The base
    // painter's frame is the history's current picture.)
    SP<Proc::IDataVideo> startFrame;

    // guards the effect set, callback, the photo failure and the pending test that may end a
    // worker
    mutable std::mutex dataMutex;
    FrameCallback callback;
    // The code and text of a photo failure that the worker hands to the caller; code 0: none.
    // Plain values: an exception's error information must not be shared between threads.
    int photoFailureCode = 0;
    std::string photoFailureText;
    // guards a whole preview run, or a whole commit
    mutable std::mutex runMutex;
    // Taken for a request whose work has started; released by the worker at its end; Save and
    // the destructor wait for it.
    mutable Core::BusyGate busyGate;
    // A merged request waits to be rendered.
    std::atomic<bool> pending{false};
    // A worker has been started and has not finished its last pending test.
    std::atomic<bool> running{false};
    // The last worker; touched only from the engine's calling thread.
    mutable Core::JoiningThread thread;

    // The part of the start frame the running preview works on: the whole frame outside a
    // cropped run. Written and read under runMutex, so a second input can be cropped alike.
    Proc::CropInfo runArea;

    // Run on the worker only: brings a cropped preview back to the source's pixel format.
    SP<Proc::IOneInputEffectVideo> colorspaceConverter;
    // The format colorspaceConverter is set to; PixFmt value, 0xFFFFFFFF: not yet.
    std::uint32_t lastPixelFormat = 0xFFFFFFFF;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
