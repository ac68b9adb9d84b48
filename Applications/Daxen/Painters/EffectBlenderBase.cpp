// The effect-blender painter base: its frames, its preview worker and its commit.
#include "Applications/Daxen/Painters/EffectBlenderBase.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/MaskRebase.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// Blends the alloy (overlay) into the package's starting picture (frame) through the painted mask
// (alpha). The constructor takes frame and alloy from the history where it can; paint steps then
// change the mask, and PaintEffect records new effects or a new strength and posts a job. The
// worker's RunJob rebuilds the alloy when the effects changed and delivers a blended preview. Save
// joins the worker first, which is why it can read the shared members without dataMutex.
constexpr std::uint32_t NO_INDEX = EffectsSettingsPackage::NO_INDEX;

SP<SettingsPainterEffectBlenderBase> OwnSettings(const SP<const ISettingsPainter>& settings)
{
    const SP<ISettingsPainter> clone = settings->Clone();
    return SP<SettingsPainterEffectBlenderBase>(
        &dynamic_cast<SettingsPainterEffectBlenderBase&>(*clone));
}

} // namespace

DaxenPainterEffectBlenderBase::DaxenPainterEffectBlenderBase(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterBrush(init, nullptr, false),
      noStartPoint(init.noStartPoint), blendersFactory(init.blendersFactory),
      settings(OwnSettings(init.settings))
{
    // Both steps read settings, and an alloy is computed from the frame held by the brush base, so
    // they run after all initializers.
    blender = EffectBlender(settings->GetCoreSettings().effects.package.blendSource);
    CreateFrames();
}

DaxenPainterEffectBlenderBase::~DaxenPainterEffectBlenderBase()
{
    // Harmless after the tool's own destructor has called it: StopThread returns at once when no
    // thread is joinable.
    EndWorker();
}

void DaxenPainterEffectBlenderBase::EndWorker() noexcept
{
    // An exception leaving a noexcept function would terminate the process, so a failed stop is
    // only logged.
    try {
        StopThread();
    } catch (...) {
        LOG(ERROR) << "Stopping the effect blender's worker failed: "
                   << boost::current_exception_diagnostic_information();
    }
}

// Opacity runs opposite to the value: 0 gives 255, 55 gives 200, 255 gives 0, and 256 gives -1,
// which wraps to 255 in a byte.
SP<Blender::IBlender> DaxenPainterEffectBlenderBase::EffectBlender(std::int32_t value) const
{
    Blender::IBlender::Initializer initializer(Blender::IBlender::Initializer::MASK_TYPE_FRAME,
                                               Proc::Color::Black(), false);
    // Modulo 256: 256 is full strength again.
    initializer.SetOpacity(std::uint8_t(255 - value));
    return blendersFactory->CreateBlender(initializer);
}

// Decides how much of the current step a new stroke reuses. Say the current step is 7, with
// packageIndex 5 and effectIndex 6. With the same tool, package and preset the stroke restarts
// from picture 5; with equal effects it also takes alloy 6, otherwise it computes a new alloy from
// picture 5. In any other case the package starts at step 7.
void DaxenPainterEffectBlenderBase::CreateFrames()
{
    const SettingsCore current = undo->CopySettings(CURRENT_STEP);
    EffectsSettings& mine = settings->CoreSettings().effects;
    mine.package.SetCurrentTool(settings->GetCurrentToolID());
    const std::uint32_t currentIndex = undo->GetCurrentIndex();
    mine.package.packageIndex = currentIndex;
    mine.package.effectIndex = NO_INDEX;
    const EffectsSettingsPackage& theirs = current.effects.package;
    // The indexes come from stored steps: only steps the history has are taken. The stroke's
    // start and mask were read before: a commit of another thread since (a crop, another
    // picture) may leave a package of another size, which this stroke does not go on with.
    const auto stepOfTheStart = [&](std::uint32_t index) {
        const SP<Proc::IDataVideo> picture =
            index <= currentIndex ? undo->GetVideo(index) : nullptr;
        return picture && frame && SameSize(*picture, *frame) ? picture : nullptr;
    };
    if (theirs.GetCurrentToolID() == mine.package.GetCurrentToolID() &&
        theirs.packageName == mine.package.packageName &&
        theirs.presetName == mine.package.presetName) {
        if (const SP<Proc::IDataVideo> start = stepOfTheStart(theirs.packageIndex)) {
            mine.package.packageIndex = theirs.packageIndex;
            frame = start;
            const SP<Proc::IDataVideo> effected = stepOfTheStart(theirs.effectIndex);
            if (effected &&
                IEffectSettings::Equal(current.effects.EffectsConst(), mine.EffectsConst())) {
                mine.package.effectIndex = theirs.effectIndex;
                overlay = effected->Copy(Proc::IDataVideo::COPY_CLONE);
                return;
            }
        }
    }
    // A stroke without a point computes its alloy when the effects change, or at Save.
    if (!noStartPoint)
        overlay = CreateAlloy(mine);
}

// Works on copies of the frame and the effects, and RunJob calls it without dataMutex, so a slow
// effect does not hold up paint steps. The blend source is zeroed in the local state because the
// strength belongs to the blender, not to the alloy.
SP<Proc::IDataVideo>
DaxenPainterEffectBlenderBase::CreateAlloy(const EffectsSettings& effects) const
{
    SettingsCore state;
    state.effects = effects;
    state.effects.package.blendSource = 0;
    const PixFmt format = frame->GetPixelFormat();
    IDaxenDrawer::IDataVideoList frames{frame->Copy(Proc::IDataVideo::COPY_CLONE)};
    (void)drawer.ApplyEffect(frames, state, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    SP<Proc::IDataVideo> alloy = AppliedPicture(frames, state.effects);
    // The effects may leave another pixel format, while the alloy has to match the picture it is
    // blended with.
    if (alloy->GetPixelFormat() != format) {
        Proc::SettingsColorspaceConverter converter({format}, true);
        converter.SetPadColor(0, 0, 0);
        CoreUtil::ApplyEffect(converter, alloy, timer.get());
    }
    return alloy;
}

void DaxenPainterEffectBlenderBase::PaintEffect(const EffectsSettings& effects,
                                                const FrameCallback& newCallback, bool /*flag*/)
{
    SP<ISettingsPainter> forEngine;
    {
        const std::lock_guard<std::mutex> lock(dataMutex);
        // Kept even when the request changes nothing else, so that a later job delivers to the
        // newest callback.
        callback = newCallback;
        EffectsSettings& mine = settings->CoreSettings().effects;
        bool changing = false;
        if (effects.package.blendSource != mine.package.blendSource) {
            mine.package.blendSource = effects.package.blendSource;
            blender = EffectBlender(mine.package.blendSource);
            changing = true;
        }
        // An empty list leaves the effects as they are, which lets a request change the strength
        // alone.
        if (!effects.effects.empty() &&
            !IEffectSettings::Equal(effects.EffectsConst(), mine.EffectsConst())) {
            // Clones: the request's effects stay the caller's.
            mine.SetEffectsConst(effects.EffectsConst());
            // The alloy in the history no longer matches the effects: this makes Save commit a new
            // one, and settingsChanged makes the next job build it.
            mine.package.effectIndex = NO_INDEX;
            settingsChanged = true;
            changing = true;
        }
        if (!changing)
            return;
        // A copy: the engine must not see the settings change under it later.
        forEngine = settings->Clone();
    }
    drawer.PaintInit(forEngine, nullptr);
    // With nothing painted there is no blend to show. settingsChanged stays set, so a later job or
    // Save still builds the alloy.
    if (!AlphaExists())
        return;
    // Makes Save commit a stroke whose only change is its effects or strength.
    changed = true;
    {
        const std::lock_guard<std::mutex> lock(jobMutex);
        jobPending = true;
    }
    // A notification sent before the worker exists is not missed, because the worker tests
    // jobPending before it sleeps.
    jobPosted.notify_one();
    if (!thread.Joinable())
        StartThread();
}

void DaxenPainterEffectBlenderBase::StartThread()
{
    VLOG(30) << "Start thread";
    {
        // A stop leaves the flag set; without this reset a restarted worker would end after its
        // first job.
        const std::lock_guard<std::mutex> lock(jobMutex);
        stopping = false;
    }
    thread = Core::JoiningThread([this](const Core::StopToken&) { PaintEffectImpl(); });
}

// Must not be called with dataMutex held, since the worker's last job takes that mutex and the
// join would never return. Nor may the preview callback call it, as the worker would then join
// itself.
void DaxenPainterEffectBlenderBase::StopThread()
{
    if (!thread.Joinable())
        return;
    VLOG(30) << "Stop thread";
    {
        const std::lock_guard<std::mutex> lock(jobMutex);
        stopping = true;
    }
    jobPosted.notify_one();
    thread.Join();
    thread = Core::JoiningThread();
}

void DaxenPainterEffectBlenderBase::PaintEffectImpl()
{
    VLOG(30) << "Thread started";
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(jobMutex);
            jobPosted.wait(lock, [this] { return jobPending || stopping; });
            // A pending job goes before a stop.
            if (!jobPending)
                break;
            // Cleared before the job runs, so a request arriving during the job sets it again and
            // gets a run of its own.
            jobPending = false;
        }
        RunJob();
    }
    VLOG(30) << "Thread done";
}

void DaxenPainterEffectBlenderBase::RunJob()
{
    // Read and cleared before the snapshot: a change that lands in between sets the flag again for
    // the next job. Cleared after the snapshot, it could be lost.
    const bool rebuild = settingsChanged.exchange(false);
    FrameCallback deliver;
    SP<Blender::IBlender> jobBlender;
    SP<Proc::IDataVideo> alloy;
    SP<Proc::IDataVideo> mask;
    Proc::CropInfo rect;
    EffectsSettings effects;
    {
        const std::lock_guard<std::mutex> lock(dataMutex);
        deliver = callback;
        jobBlender = blender;
        alloy = overlay;
        // Paint steps edit the mask in place, so the job needs its own pixels. The blender and the
        // alloy are replaced rather than edited, so holding their pointers is enough.
        mask = alpha->Copy(Proc::IDataVideo::COPY_DEEP);
        rect = alphaRect;
        if (rebuild)
            effects.SetEffectsConst(settings->GetCoreSettings().effects.EffectsConst());
    }
    // The callback runs inside the try as well, so its exceptions do not leave the worker thread
    // either.
    try {
        if (rebuild) {
            alloy = CreateAlloy(effects);
            const std::lock_guard<std::mutex> lock(dataMutex);
            overlay = alloy;
        }
        const SP<Proc::IDataVideo> picture = frame->Copy(Proc::IDataVideo::COPY_CLONE);
        deliver(jobBlender->Process(picture, mask, rect, alloy, false, 0, 0));
    } catch (...) {
        // The alloy held is not that of the effect list: the next job builds it again, and so
        // does Save unless one succeeds.
        if (rebuild)
            settingsChanged = true;
        LOG(WARNING) << "Thread exception: " << boost::current_exception_diagnostic_information();
    }
}

void DaxenPainterEffectBlenderBase::EndPreviews()
{
    StopThread();
}

void DaxenPainterEffectBlenderBase::Save(bool force)
{
    StopThread();
    if ((!changed && !force) || FixTransparency(true)) {
        statisticSettings.name.clear();
        return;
    }
    SettingsCore core = IDaxen::PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), SettingsCore());
    core.effects = settings->GetCoreSettings().effects;
    const std::int32_t blendSource = core.effects.package.blendSource;
    const RAII::CommittedUndoTransaction transaction(undo->GetTransactionManager());
    if (core.effects.package.effectIndex == NO_INDEX) {
        // The alloy is missing when a stroke without a point never had a job build it, and out of
        // date when the effects changed with no successful job since.
        if (!overlay || settingsChanged.exchange(false))
            overlay = CreateAlloy(settings->GetCoreSettings().effects);
        // Set before Add, so that the alloy's step and the blend's step both record it: from
        // current step 7, the alloy becomes 8 and the blend 9. The alloy's step carries blend
        // source 0, and the real strength is put back for the blend.
        core.effects.package.effectIndex = undo->GetCurrentIndex() + 1;
        core.effects.package.blendSource = 0;
        undo->Add(core, overlay, nullptr, MaskInfo());
    }
    // Starts from the package's starting picture, not the current one, so the blend of an earlier
    // stroke is not blended over again. The deep copy keeps frame's own pixels out of it.
    const SP<Proc::IDataVideo> blended =
        GetVideoImpl(frame->Copy(Proc::IDataVideo::COPY_DEEP), overlay, false);
    core.effects.package.blendSource = blendSource;
    undo->Add(core, blended, nullptr, MaskInfo());
    MaskInfo maskInfo;
    maskInfo.SetRect(alphaRect);
    maskInfo.infoEx = MaskInfo::MaskInfoEx(
        settings, Blender::IBlender::Initializer(Blender::IBlender::Initializer::MASK_TYPE_FRAME,
                                                 Proc::Color::Black(1), false));
    undo->AddMask(alpha, maskInfo);
}

void DaxenPainterEffectBlenderBase::Invert()
{
    // The worker may be copying the mask. std::mutex is not recursive, so nothing called under
    // this lock may enter another method of this painter that takes it.
    const std::lock_guard<std::mutex> lock(dataMutex);
    DaxenPainterBrush::Invert();
}

void DaxenPainterEffectBlenderBase::Clear()
{
    const std::lock_guard<std::mutex> lock(dataMutex);
    DaxenPainterBrush::Clear();
}

SP<Proc::IDataVideo> DaxenPainterEffectBlenderBase::GetVideo(bool drawColour) const
{
    // Without the lock the worker could replace the alloy while the picture is being put together.
    const std::lock_guard<std::mutex> lock(dataMutex);
    return DaxenPainterBrush::GetVideo(drawColour);
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
