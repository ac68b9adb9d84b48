// Painters::DaxenPainterEffectBlenderBase: the base of the effect-blender brush and eraser: the
// painted mask shows the alloy (the picture with the tool's effects applied to the whole of
// it) blended in at the tool's strength; a worker of the painter previews every change of the
// effects or the strength, and saving commits the alloy, the blend and the mask as one step.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"
#include "Applications/Daxen/Painters/BrushSweep.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "Platform/Core/JoiningThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// A later stroke with the same tool, package, preset and effects starts from the picture at
// which the package started and reuses the alloy the history holds.
//
// Threads: the engine calls every operation on one thread at a time (the host's, or its apply
// thread for PaintEffect). The painter's one worker runs the preview jobs and calls the
// callback on its own thread; it is started by the first PaintEffect that posts a job and
// stopped and joined by Save and the destructor. Jobs do not queue: requests that arrive while
// one is pending make that one job, and a job posted before a stop is run before the worker
// ends. The worker takes a snapshot of the mask, its bounds, the blender, the alloy and the
// callback under dataMutex; the writers of those (paint steps, Invert, Clear, PaintEffect)
// change them under it, and GetVideo and the patches read them under it.
class DaxenPainterEffectBlenderBase : public DaxenPainterBrush {
public:
    // init.settings must be a SettingsPainterEffectBlenderBase (std::bad_cast otherwise); the
    // painter works on a clone of them.
    explicit DaxenPainterEffectBlenderBase(const IDaxenPainter::Initializer& init);
    // Stops the worker; lets no exception escape.
    ~DaxenPainterEffectBlenderBase() override;

    // Takes the callback, and a new strength or a new effect list; when one of them changed,
    // the engine gets a copy of the updated settings for the tool's next stroke, and a preview
    // job is posted while the mask holds anything. Returns at once.
    void PaintEffect(const EffectsSettings& effects, const FrameCallback& callback,
                     bool flag) override;
    // Runs the pending preview job, if any, and stops the worker.
    void EndPreviews() override;
    // Stops the worker and commits, in one transaction, the alloy (unless the history holds it),
    // the blended picture and the mask. Nothing is committed, and the statistics name is
    // cleared, for an unchanged stroke (unless forced) or one wholly over transparent pixels.
    void Save(bool force) override;
    void Invert() override;
    void Clear() override;
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;

protected:
    // Stops and joins the worker, letting no exception escape. Each tool's destructor calls it
    // first: a job runs the tool's own code, which must not go before the job ends.
    void EndWorker() noexcept;

    // One paint step of the brush or the eraser with its pixel operation; empty for a stroke
    // started without a point.
    template <class Operation>
    IDaxenDrawer::PaintPatch PaintStroke(int x, int y, Operation operation);

    const bool noStartPoint;

private:
    // The frame blender showing the alloy at the strength of blend source value (its low byte:
    // 0 is full strength).
    SP<Blender::IBlender> EffectBlender(std::int32_t value) const;
    // The picture and the alloy a new stroke starts from.
    void CreateFrames();
    // The current picture with effects applied to the whole of it, in the picture's format.
    SP<Proc::IDataVideo> CreateAlloy(const EffectsSettings& effects) const;
    void StartThread();
    void StopThread();
    void PaintEffectImpl();
    void RunJob();

    const SP<Blender::IBlendersFactory> blendersFactory;
    const SP<SettingsPainterEffectBlenderBase> settings;

    mutable std::mutex dataMutex; // guards callback, blender, overlay (the alloy), alpha,
                                  // alphaRect and the effect list and package of settings
    FrameCallback callback;

    std::mutex jobMutex; // guards jobPending, stopping
    std::condition_variable jobPosted;
    bool jobPending = false;
    bool stopping = false;
    // The effect list changed since the worker last built the alloy.
    std::atomic<bool> settingsChanged{false};
    Core::JoiningThread thread;
};

template <class Operation>
IDaxenDrawer::PaintPatch DaxenPainterEffectBlenderBase::PaintStroke(int x, int y,
                                                                    Operation operation)
{
    if (noStartPoint)
        return {};
    const std::lock_guard<std::mutex> lock(dataMutex);
    const Proc::CropInfo step = SweepMask(x, y, operation);
    if (step.IsEmpty())
        return {};
    changed = true;
    changedRect.Align(step);
    return GetPatch(step, !overlay);
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
