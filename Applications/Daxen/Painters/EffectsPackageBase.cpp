/*
 * Keeps a set of effects over a fixed start frame, renders previews of it on a worker thread and
 * commits it as one history step. Start prepares the frame; PaintEffect merges a request into the
 * set, marks it pending and starts a worker if none runs; ApplyEffects then renders snapshots of
 * the set until nothing is pending. The set, the callback and a photo failure pass between the
 * threads under dataMutex. Save first takes the permit and the run lock, so Start must have come
 * before it and no run may be under way.
 */
#include "Applications/Daxen/Painters/EffectsPackageBase.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Painters {
namespace {

SP<const SettingsPainterEffectsPackage> PackageSettings(const IDaxenPainter::Initializer& init)
{
    // The cast gives null for null settings and for settings of another type alike; throwing here
    // lets the rest of the class use settings without a test.
    auto settings = boost::dynamic_pointer_cast<const SettingsPainterEffectsPackage>(init.settings);
    if (!settings)
        DAXEN_THROW(DaxenException("An effects-package painter needs package settings"));
    return settings;
}

// The rectangle a preview is limited to, clipped to the frame; false for the whole frame: no
// area, an inverted one, one outside the frame or one as wide or as high as the frame.
bool PreviewArea(const Proc::CropInfo& area, const Conf::FrameInfo& info, Proc::CropInfo& clipped)
{
    if (area.left == 0 && area.right == 0 && area.top == 0 && area.bottom == 0)
        return false;
    const std::uint32_t width = info.width;
    const std::uint32_t height = info.height;
    clipped = area;
    // With a frame 1000 wide, an area from 900 to 1200 is cut to 900 to 1000 and previews 100
    // columns.
    clipped.right = std::min(clipped.right, width);
    clipped.bottom = std::min(clipped.bottom, height);
    // Has to come before the subtractions below: the fields are unsigned, so an inverted area
    // would wrap to a huge size.
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return false;
    // Both sides must be smaller. In a 1000 by 800 frame, an area of 1000 by 400 gives false and
    // the whole frame is rendered.
    return clipped.right - clipped.left < width && clipped.bottom - clipped.top < height;
}

// Codes 2 and 3 are failures the user must see; the others only spoil one preview.
bool ReachesCaller(const Proc::EffectsPhotoException& error)
{
    // The pointer is null when the exception carries no code; such a failure counts as one that
    // spoils a single preview.
    const int* code = boost::get_error_info<Proc::TagEffectsPhotoErrorCode>(error);
    return code && (*code == 2 || *code == 3);
}

} // namespace

DaxenPainterEffectsPackageBase::DaxenPainterEffectsPackageBase(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), CoreUtil::EffectsPriorityList(init.settings),
      settings(PackageSettings(init)), packageIndex(undo->GetCurrentIndex()),
      packageName(settings->GetPackageName())
{
    alphaHelper = boost::dynamic_pointer_cast<Helpers::AlphaHelper>(
        Helpers::ApplyEffectHelperFactory(*timer, undo)
            .Create(Helpers::IApplyEffectHelper::ALPHA_HELPER));
    colorspaceConverter = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
}

DaxenPainterEffectsPackageBase::~DaxenPainterEffectsPackageBase()
{
    waitForReadyToDelete();
    const PreviewsHeld held(*this);
}

DaxenPainterEffectsPackageBase::PreviewsHeld::PreviewsHeld(
    const DaxenPainterEffectsPackageBase& painter)
    : gate(painter.busyGate)
{
    gate.Take();
    try {
        lock = std::unique_lock<std::mutex>(painter.runMutex);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the permit is
        // given back by hand.
        gate.Release();
        throw;
    }
}

DaxenPainterEffectsPackageBase::PreviewsHeld::~PreviewsHeld()
{
    // Unlocked by hand because the member would unlock only after this body, when the permit is
    // already free; whoever gets the permit next should find the run lock free too.
    lock.unlock();
    gate.Release();
}

void DaxenPainterEffectsPackageBase::waitForReadyToDelete() const
{
    thread.Join();
}

void DaxenPainterEffectsPackageBase::Init()
{
    const SettingsCore current = undo->CopySettings(CURRENT_STEP);
    const EffectsSettingsPackage& package = current.effects.package;
    if (package.packageName != packageName)
        return;
    if (!settings->GetRestart()) {
        // If the current step 7 records package index 6, the effects are rendered again from the
        // picture of step 6 and not on top of their own result.
        if (package.packageIndex != EffectsSettingsPackage::NO_INDEX)
            packageIndex = package.packageIndex;
    } else {
        // A one-shot request of the host's: the painter settings the engine holds are made as
        // mutable clones and shared read-only, so the painter that honours it clears it there.
        const_cast<SettingsPainterEffectsPackage&>(*settings).SetRestart(false);
    }

    CoreUtil::EffectsPriorityList taken(settings);
    for (const SP<IEffectSettings>& effect : current.effects.effects) {
        if (effect && effect->GetClassId() != Proc::SettingsEffectEmpty::CLASS_ID)
            taken.insert(effect);
    }
    // The set is replaced only when something was taken over; a step with nothing but empty
    // effects leaves it as it was.
    if (!taken.empty())
        Effects().swap(taken);
}

void DaxenPainterEffectsPackageBase::Start(int /*x*/, int /*y*/)
{
    // Comes first because it may move packageIndex, which picks the start frame.
    Init();
    startFrame = undo->GetVideo(packageIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    if (settings->GetRestoreAlpha())
        alphaHelper->SaveAlpha(startFrame);
}

void DaxenPainterEffectsPackageBase::PaintEffect(const EffectsSettings& request,
                                                 const FrameCallback& onResult, bool deferred)
{
    if (request.effects.empty() || !request.effects.front()) {
        reset = true;
        return;
    }
    if (!deferred)
        busyGate.TryTake();
    {
        const std::lock_guard<std::mutex> lock(dataMutex);
        for (const SP<IEffectSettings>& effect : request.effects) {
            // The order compares class ids, so a null entry cannot be placed.
            if (!effect)
                continue;
            // The erase removes an entry of the same class id, which would otherwise block the
            // insert. A set holding one effect at strength 30 ends up with just the request's at
            // 50.
            Effects().erase(effect);
            Effects().insert(effect);
        }
        callback = onResult;
        pending = true;
    }

    // The exchange returns the old value, so the call that turns false into true is the one that
    // starts the worker. A deferred request does not touch the flag; it stays pending until a
    // worker picks it up.
    if (!deferred && !running.exchange(true)) {
        std::promise<void> promise;
        std::future<void> done = promise.get_future();
        try {
            thread =
                Core::JoiningThread([this, &promise](Core::StopToken) { ApplyEffects(promise); });
        } catch (...) {
            // No worker will end this request: leave nothing that Save would wait for.
            running = false;
            busyGate.Release();
            throw;
        }
        // The worker holds promise by reference to this stack frame, so the frame must not be left
        // before the worker has fulfilled it.
        done.get();
        int code = 0;
        std::string text;
        {
            const std::lock_guard<std::mutex> lock(dataMutex);
            // The swap also resets the stored code to 0, so the next request does not raise the
            // same failure again.
            std::swap(code, photoFailureCode);
            text.swap(photoFailureText);
        }
        if (code != 0)
            DAXEN_THROW(Proc::EffectsPhotoException(code, text));
    }
    // Merged and deferred requests count too; a request that throws does not.
    ++paintedCount;
}

void DaxenPainterEffectsPackageBase::ApplyEffects(std::promise<void>& promise)
{
    std::unique_lock<std::mutex> run(runMutex);
    for (;;) {
        CoreUtil::EffectsPriorityList effects(settings);
        FrameCallback show;
        {
            const std::lock_guard<std::mutex> lock(dataMutex);
            // Tested with the merge excluded: a request merged after this finds running false
            // and starts a worker of its own.
            if (!pending.exchange(false)) {
                running = false;
                break;
            }
            // The copy lets the run go on without dataMutex while PaintEffect changes the set.
            // Three requests merged during one run cost one further run, shown through the newest
            // callback.
            effects = Effects();
            show = callback;
        }
        try {
            VLOG(30) << "Effects package started";
            SP<Proc::IDataVideo> source = startFrame;
            SP<Proc::IDataVideo> work;
            Proc::CropInfo area;
            const bool cropped =
                PreviewArea(settings->GetProcessingArea(), startFrame->GetFrameInfo(), area);
            const Conf::FrameInfo& info = startFrame->GetFrameInfo();
            // Set before the effects run, since ApplyImpl overrides crop their second input by it.
            // The values are left, right, top and bottom.
            runArea = cropped ? area
                              : Proc::CropInfo{0, static_cast<std::uint32_t>(info.width), 0,
                                               static_cast<std::uint32_t>(info.height)};
            if (cropped) {
                // The rendered area is pasted into source later, so it has to be a copy:
                // startFrame is the input of the next run as well.
                source = startFrame->Copy(Proc::IDataVideo::COPY_CLONE);
                work = source->Copy(Proc::IDataVideo::COPY_SHARED);
                work->Crop(static_cast<int>(area.left), static_cast<int>(area.top),
                           static_cast<int>(area.right - area.left),
                           static_cast<int>(area.bottom - area.top));
                // Made after the crop, so that just the area is duplicated and the effects do not
                // write into the pixels of source.
                work = work->Copy(Proc::IDataVideo::COPY_DEEP);
                const std::uint32_t format = static_cast<std::uint32_t>(source->GetPixelFormat());
                if (format != lastPixelFormat) {
                    lastPixelFormat = format;
                    Proc::SettingsColorspaceConverter converter(
                        std::vector<PixFmt>{source->GetPixelFormat()}, true);
                    converter.SetPadColor(0, 0, 0);
                    colorspaceConverter->SetSettings(converter);
                }
            } else {
                work = startFrame->Copy(Proc::IDataVideo::COPY_CLONE);
            }
            // Each effect works on the output of the one before it, so the order of the set
            // affects the picture.
            for (const SP<const IEffectSettings>& effect : effects)
                ApplyImpl(work, effect);
            SP<Proc::IDataVideo> result = work;
            if (cropped) {
                // Effects may leave work in another pixel format, so it is converted before the
                // paste. With an area at left 100 and top 50, its first pixel lands at column 100,
                // row 50 of source.
                colorspaceConverter->Process(work);
                Proc::CopyDataVideo(*work, *source, static_cast<int>(area.left),
                                    static_cast<int>(area.top));
                result = source;
            }
            if (result) {
                alphaHelper->RestoreAlpha(result);
                // Runs on this thread with runMutex held, so the callback must not call Save,
                // which would wait for this very run.
                show(result);
            }
            VLOG(30) << "Effects package done";
            runArea = Proc::CropInfo{0, static_cast<std::uint32_t>(info.width), 0,
                                     static_cast<std::uint32_t>(info.height)};
        } catch (const Proc::EffectsPhotoException& error) {
            // With any other code the round just ends and the loop returns to the pending test.
            if (ReachesCaller(error)) {
                {
                    const std::lock_guard<std::mutex> lock(dataMutex);
                    running = false;
                }
                {
                    const std::lock_guard<std::mutex> lock(dataMutex);
                    // Stored before the promise is fulfilled, because PaintEffect reads it as soon
                    // as its wait ends.
                    photoFailureCode =
                        *boost::get_error_info<Proc::TagEffectsPhotoErrorCode>(error);
                    photoFailureText = error.GetDescription();
                }
                promise.set_value();
                run.unlock();
                busyGate.Release();
                return;
            }
        } catch (const std::exception& error) {
            LOG(WARNING) << "Effects package error: " << DescriptionOf(error);
        } catch (...) {
            // An exception that escaped this thread would end the process; like any other
            // failure it spoils one preview only.
            LOG(WARNING) << "Effects package error: "
                         << boost::current_exception_diagnostic_information();
        }
    }
    // Counts workers that ran out of requests, not single runs; the early return above skips it.
    ++totalCount;
    // After this call PaintEffect may return and its promise be gone, so it must not be touched
    // again. The run lock is freed before the permit, the reverse of the order in which they are
    // taken.
    promise.set_value();
    run.unlock();
    busyGate.Release();
}

SettingsCore DaxenPainterEffectsPackageBase::PrepareSettingsForSave() const
{
    const SettingsCore current = undo->CopySettings(CURRENT_STEP);
    SettingsCore step;
    step.passThrough = current.passThrough;
    step.generalFrame = current.generalFrame;
    EffectsSettingsPackage& package = step.effects.package;
    package.packageIndex = packageIndex;
    package.packageName = packageName;
    package.presetName = settings->GetPresetName();
    package.drawingTool = settings->GetDrawingToolName();
    // Cloned so that the history step does not share effect objects with the set.
    for (const SP<const IEffectSettings>& effect : Effects())
        step.effects.effects.push_back(effect->Clone());
    return step;
}

void DaxenPainterEffectsPackageBase::Save(bool /*force*/)
{
    // A worker of a request from another thread may still read the start frame: both paths
    // wait for it.
    const PreviewsHeld held(*this);
    // Reset wins over effects merged before or after it: none of them is committed.
    if (reset) {
        const SettingsCore step = undo->CopySettings(packageIndex);
        undo->Add(step, startFrame, undo->GetMask(CURRENT_STEP), MaskInfo());
        return;
    }
    SettingsCore step = PrepareSettingsForSave();
    step.effects.statistic = settings->GetStatisticSettings();
    // The engine's current tool fills in only when the step names none.
    if (step.effects.package.GetCurrentToolID() == IToolsId::NONE)
        step.effects.package.SetCurrentTool(drawer.GetCurrentToolID());
    // A separate pointer, so an ApplyOnSave that replaces the frame leaves startFrame alone.
    SP<Proc::IDataVideo> committed = startFrame;
    ApplyOnSave(committed, step);
}

void DaxenPainterEffectsPackageBase::ApplyOnSave(SP<Proc::IDataVideo>& /*frame*/,
                                                 const SettingsCore& /*step*/) const
{
    throw AddStack(std::runtime_error("not implemented"));
}

void DaxenPainterEffectsPackageBase::ApplyImpl(SP<Proc::IDataVideo>& /*frame*/,
                                               SP<const IEffectSettings> /*effect*/) const
{
    throw AddStack(std::runtime_error("not implemented"));
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
