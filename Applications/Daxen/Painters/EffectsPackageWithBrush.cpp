/*
 * Renders an effects package through a painted selection and commits the result to the undo
 * history. ApplyImpl does one run: it stores the package in the cache, takes the selection once,
 * runs the effect lists whose cached frames no longer hold, and blends foreground and background.
 * A save passes through the selection painter first, then the package base, and ApplyOnSave runs
 * ApplyImpl once more before adding history steps. The last run's background stays in overlay,
 * which GetVideo shows and ApplyOnSave may commit. selectionMutex is not recursive, so the methods
 * that lock it must be called with it released.
 */
#include "Applications/Daxen/Painters/EffectsPackageWithBrush.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// Reduced-size runs: bit 1 the foreground list, bit 2 the background list.
constexpr std::int32_t REDUCE_FOREGROUND = 1;
constexpr std::int32_t REDUCE_BACKGROUND = 2;
// Frames narrower than this always run at full size.
constexpr std::int32_t MIN_REDUCED_WIDTH = 5;

SP<Proc::IOneInputEffectVideo> CreateOneInput(const std::string& classId)
{
    return Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        classId, Proc::ImplNames::DEFAULT);
}

SP<Proc::ITwoInputEffectVideo> CreateTwoInput(const std::string& classId)
{
    return Core::CoreManager::Instance()->GetEffectFactory()->CreateTwoInputEffect(
        classId, Proc::ImplNames::DEFAULT);
}

// The package of a request or step: the settings of a mask blender. Anything else is an
// effect sent to the tool out of order, named with the tool in the error.
const SettingsEffectMaskBlender& PackageOf(const IEffectSettings& effect, const std::string& tool)
{
    // The pointer form of the cast gives null for another type, so the error below can name the
    // tool instead of surfacing as std::bad_cast. The returned reference points into effect, which
    // the caller has to keep alive while using it.
    if (const auto* package =
            dynamic_cast<const SettingsEffectMaskBlender*>(&effect.GetEffectSettings()))
        return *package;
    DAXEN_THROW(DaxenException(tool + " needs an effects package of " +
                               SettingsEffectMaskBlender::CLASS_ID + ", not " +
                               effect.GetClassId()));
}

// Right and bottom are exclusive, so left 10 with right 10 is empty, and so is a rectangle whose
// edges are reversed.
bool IsEmptyRect(const Proc::CropInfo& rect)
{
    return !(rect.left < rect.right && rect.top < rect.bottom);
}

} // namespace

// Nothing here keeps the new painter, so ownership passes to the caller with the bare pointer.
template <class S, class P>
IDaxenPainter*
DaxenPainterEffectsPackageWithBrush<S, P>::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectsPackageWithBrush(init);
}

// DaxenPainterImpl is a virtual base, so this most derived class has to construct it; the
// initialisers for it in the other bases are skipped. The casts to P throws std::bad_cast when
// init.settings is of another type. Two resizers are made from one class id because the way down
// and the way up need different settings during the same run.
template <class S, class P>
DaxenPainterEffectsPackageWithBrush<S, P>::DaxenPainterEffectsPackageWithBrush(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), S(init), DaxenPainterEffectsPackageBase(init),
      settings(&dynamic_cast<const P&>(*init.settings)),
      colorspaceConverter(CreateOneInput(Proc::SettingsColorspaceConverter::CLASS_ID)),
      shapeMask(CreateOneInput(Proc::SettingsEffectShapeMask::CLASS_ID)),
      imageBlender(CreateTwoInput(Proc::SettingsEffectImageBlender::CLASS_ID)),
      alphaInserter(CreateTwoInput(Proc::SettingsEffectAlphaInserter::CLASS_ID)),
      resizerDown(CreateOneInput(Proc::SettingsResizer::CLASS_ID)),
      resizerUp(CreateOneInput(Proc::SettingsResizer::CLASS_ID))
{
    // The cast gives null for an empty slot as well as for another tool's cache, and both lead to
    // a fresh one.
    cache = dynamic_cast<CacheEffectsPackageWithBrush*>(init.cache.get());
    if (!cache) {
        auto fresh = std::make_shared<CacheEffectsPackageWithBrush>();
        // The raw pointer is taken before the move, which leaves fresh empty. The slot then owns
        // the cache and has to outlive this painter.
        cache = fresh.get();
        init.cache = std::move(fresh);
    }
    // The tool's initial effect is a fallback: a set that already holds effects is left as it is.
    if (Effects().empty() && settings->GetInitialSettings())
        Effects().insert(settings->GetInitialSettings());
    // These settings never vary, so they are given once here, while the other processing effects
    // are configured during runs.
    alphaInserter->SetSettings(Proc::SettingsEffectAlphaInserter());
}

template <class S, class P>
DaxenPainterEffectsPackageWithBrush<S, P>::~DaxenPainterEffectsPackageWithBrush()
{
    // The wait has to happen in this destructor. Once it ends, the members a worker run uses are
    // destroyed and a virtual call no longer reaches this class's ApplyImpl.
    waitForReadyToDelete();
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::Start(int x, int y)
{
    {
        // The lock covers the selection's part alone and is released before the package base
        // starts, since a run takes the same mutex.
        const std::lock_guard<std::mutex> lock(selectionMutex);
        S::Start(x, y);
    }
    DaxenPainterEffectsPackageBase::Start(x, y);
    // SetSettings compares this pointer with the one the cached frames were made from, so a
    // different picture in the history invalidates them even when the effect lists are equal.
    startPicture = this->undo->GetVideo(packageIndex);
}

template <class S, class P>
IDaxenDrawer::PaintPatch DaxenPainterEffectsPackageWithBrush<S, P>::PaintXY(int x, int y)
{
    // A worker run may be taking the selection while the user is still painting; the lock makes it
    // see the mask and its rectangle either before or after this point, not in between.
    const std::lock_guard<std::mutex> lock(selectionMutex);
    return S::PaintXY(x, y);
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::PaintEffect(const EffectsSettings& effects,
                                                            const FrameCallback& callback,
                                                            bool flag)
{
    DaxenPainterEffectsPackageBase::PaintEffect(effects, FrameCallback(callback), flag);
    // SetChanged locks selectionMutex itself, so it is called without the lock. If the base call
    // throws, the flag stays as it was.
    SetChanged();
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::Invert()
{
    const std::lock_guard<std::mutex> lock(selectionMutex);
    // The qualified name calls the brush's version directly, without virtual dispatch, so an
    // override in S would not be used. Clear does the same.
    DaxenPainterBrush::Invert();
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::Clear()
{
    const std::lock_guard<std::mutex> lock(selectionMutex);
    DaxenPainterBrush::Clear();
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::Save(bool force)
{
    {
        // The lock ends with this block because the base's Save leads to ApplyOnSave, which locks
        // the same mutex through IsChanged and TakeSelection. Holding it across that call would
        // deadlock.
        const std::lock_guard<std::mutex> lock(selectionMutex);
        if (!this->changed && !force)
            return;
        S::Save(force);
    }
    DaxenPainterEffectsPackageBase::Save(force);
}

template <class S, class P>
SP<Proc::IDataVideo> DaxenPainterEffectsPackageWithBrush<S, P>::GetVideo(bool drawColour) const
{
    // overlay is replaced by the worker at the end of a run, so the mask and the picture blended
    // through it are read under one lock.
    const std::lock_guard<std::mutex> lock(selectionMutex);
    if (this->AlphaExists())
        return this->GetVideoImpl(this->frame, this->overlay, drawColour);
    return this->overlay;
}

template <class S, class P>
bool DaxenPainterEffectsPackageWithBrush<S, P>::IsChanged() const
{
    const std::lock_guard<std::mutex> lock(selectionMutex);
    return this->changed;
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::SetChanged() const
{
    const std::lock_guard<std::mutex> lock(selectionMutex);
    // The stroke's changed flag belongs to the selection painter; a run sets it from a const
    // call, as the package base's worker calls ApplyImpl.
    const_cast<DaxenPainterEffectsPackageWithBrush&>(*this).changed = true;
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::SetSource(const SP<Proc::IDataVideo>& source) const
{
    const std::lock_guard<std::mutex> lock(selectionMutex);
    const_cast<DaxenPainterEffectsPackageWithBrush&>(*this).overlay = source;
}

template <class S, class P>
typename DaxenPainterEffectsPackageWithBrush<S, P>::Selection
DaxenPainterEffectsPackageWithBrush<S, P>::TakeSelection(bool externalMask) const
{
    // Presence, bounds and mask are taken under a single lock, so a run works with one consistent
    // state even if painting goes on meanwhile.
    const std::lock_guard<std::mutex> lock(selectionMutex);
    Selection selection;
    selection.present = this->AlphaExists();
    selection.bounds = this->alphaRect;
    if (externalMask) {
        // The crop is made on a shared view, so the working mask keeps its full size and just the
        // cut part is cloned. Bounds of left 10, top 20, right 50, bottom 80 give Crop(10, 20, 40,
        // 60).
        SP<Proc::IDataVideo> view = this->alpha->Copy(Proc::IDataVideo::COPY_SHARED);
        const Proc::CropInfo& r = selection.bounds;
        if (r.right > r.left)
            view->Crop(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
        selection.mask = view->Copy(Proc::IDataVideo::COPY_CLONE);
    }
    return selection;
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::SetSettings(
    const SettingsEffectMaskBlender& package) const
{
    SettingsEffectMaskBlender& cached = cache->settings;
    // The three comparisons must come before the new package is stored, or it would be compared
    // with itself and nothing would ever go stale. An external mask never counts as the same,
    // because the user may have painted since the last run.
    const bool alphaSame = !package.useExternalMask && cached.IsAlphaEqual(package);
    const bool foregroundSame = cached.IsFgEffectsEqual(package);
    const bool backgroundSame = cached.IsBgEffectsEqual(package);
    if (!(cached == package))
        cached = package;
    // A new start picture drops both list results but not the alpha, which depends on the mask and
    // is checked against the frame size in CreateAlpha.
    const bool pictureSame = cache->madeFrom == startPicture;
    cache->madeFrom = startPicture;
    if (!foregroundSame || !pictureSame)
        cache->foregroundFrame = nullptr;
    if (!backgroundSame || !pictureSame)
        cache->backgroundFrame = nullptr;
    if (!alphaSame)
        cache->alphaFrame = nullptr;
}

template <class S, class P>
bool DaxenPainterEffectsPackageWithBrush<S, P>::SetResizer(const SP<Proc::IDataVideo>& frame) const
{
    const Conf::FrameInfo& info = frame->GetFrameInfo();
    // Nothing is configured in this case, so the caller must not ask for a reduced run after
    // false.
    if (info.width < MIN_REDUCED_WIDTH)
        return false;
    using Types = Proc::SettingsResizer;
    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(4);
    resizer.SetMode(Types::ResizeMode(5));
    resizer.SetWidth(1024);
    resizer.SetHeight(768);
    resizer.SetAspectX(1);
    resizer.SetAspectY(1);
    resizer.SetMethod(Types::ResizeMethods(0));
    resizerDown->SetSettings(resizer);
    resizer.SetMethod(Types::ResizeMethods(6));
    resizer.SetFrameSizeMode(4);
    resizer.SetMode(Types::ResizeMode(0));
    // Odd sizes are rounded up to even ones: 641 by 480 becomes 642 by 480. RunList crops the
    // surplus column or row afterwards.
    resizer.SetWidth(unsigned(info.width + (info.width & 1)));
    resizer.SetHeight(unsigned(info.height + (info.height & 1)));
    resizer.SetAspectX(unsigned(info.aspectX));
    resizer.SetAspectY(unsigned(info.aspectY));
    resizerUp->SetSettings(resizer);
    return true;
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::SetColorspaceConverter(
    const SP<Proc::IDataVideo>& frame) const
{
    const auto format = std::uint32_t(frame->GetPixelFormat());
    // The converter is set up again just when the format changes. ApplyImpl calls this before
    // RunList, which depends on the converter being configured.
    if (format == lastPixelFormat)
        return;
    lastPixelFormat = format;
    Proc::SettingsColorspaceConverter converter({frame->GetPixelFormat()}, true);
    converter.SetPadColor(0, 0, 0);
    colorspaceConverter->SetSettings(converter);
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::CreateAlpha(const SP<Proc::IDataVideo>& frame,
                                                            const Selection& selection) const
{
    // With an external mask SetSettings has already cleared alphaFrame, so this shortcut serves
    // the shape mask alone. A frame of another size makes the shape be rendered again.
    if (cache->alphaFrame && cache->alphaFrame->GetFrameInfo() == frame->GetFrameInfo())
        return;
    if (cache->settings.useExternalMask) {
        cache->alphaFrame = selection.mask;
        return;
    }
    shapeMask->SetSettings(cache->settings.mask);
    SP<Proc::IDataVideo> rendered = frame;
    shapeMask->Process(rendered);
    cache->alphaFrame = rendered;
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::RunList(const SP<Proc::IDataVideo>& input,
                                                        const IEffectSettings::ConstList& list,
                                                        bool reduce,
                                                        SP<Proc::IDataVideo>& result) const
{
    // Taken by value before any resizing, because the final crop needs the size the input had.
    const Conf::FrameInfo size = input->GetFrameInfo();
    try {
        // A copy of its own: an effect may work in place, and the input is the start frame of
        // the package or a copy the cache must not see change.
        result = input->Copy(Proc::IDataVideo::COPY_DEEP);
        if (reduce)
            resizerDown->Process(result);
        for (const IEffectSettings::ConstPtr& effect : list) {
            if (!effect)
                continue;
            // The effect gets a list and may put another frame in it, so the front is read back
            // before the next effect. Effects therefore chain in list order, and null entries are
            // passed over.
            IDaxenDrawer::IDataVideoList frames{result};
            SettingsCore step(effect);
            this->drawer.ApplyEffect(frames, step, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
            result = frames.front();
        }
        if (reduce) {
            resizerUp->Process(result);
            // The enlarged frame may be one pixel wider or higher than the input. Cropping from
            // the top left corner restores the exact size, so the two lists' results match when
            // they are blended.
            result->Crop(0, 0, size.width, size.height);
        }
        // Even an empty list passes through here, which brings both results to the pixel format of
        // the frame being processed.
        colorspaceConverter->Process(result);
    } catch (...) {
        // A partial result must not pass for a finished one at the next run.
        result = nullptr;
        throw;
    }
}

template <class S, class P>
SP<Proc::IDataVideo> DaxenPainterEffectsPackageWithBrush<S, P>::StepFrame(std::uint32_t index) const
{
    const unsigned last = this->undo->GetCurrentIndex();
    // The last step itself is allowed: with last equal to 4, index 4 passes and index 5 throws.
    if (index > last)
        DAXEN_THROW(DaxenException("The package's background step " + std::to_string(index) +
                                   " is beyond the history's last step " + std::to_string(last)));
    return this->undo->GetVideo(index);
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::ApplyImpl(SP<Proc::IDataVideo>& frame,
                                                          SP<const IEffectSettings> effect) const
{
    // A wrong effect type throws here, before the cache or the selection is touched.
    const SettingsEffectMaskBlender& package = PackageOf(*effect, settings->GetClassId());
    // This has to precede the tests for null cached frames below, since it is what clears the
    // stale ones.
    SetSettings(package);
    const SettingsEffectMaskBlender& cached = cache->settings;
    const Selection selection = TakeSelection(cached.useExternalMask);
    const bool noStep = package.backgroundIndex == SettingsEffectMaskBlender::NO_BACKGROUND_INDEX;
    // There is a selection but no effect and no background step, so there is nothing to blend. The
    // picture is returned as a copy, and overlay and the changed flag stay as they were.
    if (selection.present && package.foregroundEffects.empty() &&
        package.backgroundEffects.empty() && noStep) {
        frame = frame->Copy(Proc::IDataVideo::COPY_CLONE);
        return;
    }
    std::int32_t reduce = 0;
    // SetResizer runs just when a reduction is asked for. An optimization of 1 reduces the
    // foreground, 2 the background and 3 both; a frame that is too narrow leaves reduce at 0.
    if (cached.optimization != 0 && SetResizer(frame))
        reduce = cached.optimization;
    SetColorspaceConverter(frame);

    SP<Proc::IDataVideo> stepFrame;
    if (noStep) {
        // A null slot means stale, never computed or failed. Otherwise the earlier result is used
        // again, so a change to the mask or the strength costs no list run.
        if (!cache->backgroundFrame)
            RunList(frame, cached.backgroundEffects, (reduce & REDUCE_BACKGROUND) != 0,
                    cache->backgroundFrame);
    } else {
        // The index is checked before the foreground list runs, so a bad one fails without that
        // work. The cached background is neither used nor replaced here.
        stepFrame = StepFrame(package.backgroundIndex);
    }
    if (!cache->foregroundFrame)
        RunList(frame, cached.foregroundEffects, (reduce & REDUCE_FOREGROUND) != 0,
                cache->foregroundFrame);
    SetChanged();

    // second will be laid over first. This order puts the background over the foreground; the
    // external mask turns it round, and swaps counts the exchanges so that the background can
    // still be found later.
    SP<Proc::IDataVideo> first = cache->foregroundFrame;
    SP<Proc::IDataVideo> second = stepFrame ? stepFrame : cache->backgroundFrame;
    int swaps = 0;
    if (cached.useExternalMask) {
        std::swap(first, second);
        swaps = 1;
        // With strength 0 and nothing selected the result is the background alone, so the blend is
        // skipped. The same frame becomes the source.
        if (package.blendingStrength == 0 && !selection.present) {
            frame = first->Copy(Proc::IDataVideo::COPY_CLONE);
            SetSource(frame);
            return;
        }
    }
    // Strength is inverted: 55 gives level 200. With swapFramesIfMask a selection exchanges the
    // frames and keeps that level, while no selection keeps the frames and uses 55 itself.
    int level = 255 - package.blendingStrength;
    if (package.swapFramesIfMask) {
        if (selection.present) {
            std::swap(first, second);
            ++swaps;
        } else {
            level = package.blendingStrength;
        }
    }
    const Proc::CropInfo& r = selection.bounds;
    const bool cropToMask = !IsEmptyRect(r);
    // The blend's inputs are copies of their own: an effect may work in place, and neither the
    // cached frames nor a step's frame of the history may change. Second is cut first, so only
    // the part blended is copied.
    SetSource((swaps % 2 ? first : second)->Copy(Proc::IDataVideo::COPY_CLONE));
    first = first->Copy(Proc::IDataVideo::COPY_CLONE);
    second = second->Copy(Proc::IDataVideo::COPY_SHARED);
    if (cropToMask)
        second->Crop(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    second = second->Copy(Proc::IDataVideo::COPY_CLONE);
    // The alpha is made after the crop, so that it is compared with and built for the part being
    // blended rather than the whole frame.
    CreateAlpha(second, selection);
    if (selection.present)
        alphaInserter->Process(second, SP<const Proc::IDataVideo>(cache->alphaFrame));
    // The cut part goes back to where it came from: bounds starting at left 10 and top 20 place it
    // at 10, 20. Without bounds the whole frame goes at 0, 0.
    imageBlender->SetSettings(Proc::SettingsEffectImageBlender(
        cropToMask ? int(r.left) : 0, cropToMask ? int(r.top) : 0, level,
        Proc::SettingsEffectImageBlender::BlendAlphaMode(1)));
    imageBlender->Process(first, SP<const Proc::IDataVideo>(second));
    frame = first;
}

template <class S, class P>
SettingsCore DaxenPainterEffectsPackageWithBrush<S, P>::PrepareSettingsForSave() const
{
    SettingsCore state = DaxenPainterEffectsPackageBase::PrepareSettingsForSave();
    const ISettingsPainter& tool = *settings;
    if (tool.GetCurrentToolID() != IToolsId::NONE)
        state.effects.package.SetCurrentTool(tool.GetCurrentTool());
    const SettingsCore current = this->undo->CopySettings(CURRENT_STEP);
    const IEffectSettings::List& mine = state.effects.effects;
    const IEffectSettings::List& theirs = current.effects.effects;
    const std::string& blender = SettingsEffectMaskBlender::CLASS_ID;
    // The order of these tests matters: front() needs a non-empty list, and PackageOf would throw
    // for an effect that is no mask blender.
    const bool sameBackground =
        state.effects.package.packageName == current.effects.package.packageName && !mine.empty() &&
        !theirs.empty() && mine.front()->GetClassId() == blender &&
        theirs.front()->GetClassId() == blender &&
        PackageOf(*mine.front(), tool.GetClassId())
            .IsBgEffectsEqual(PackageOf(*theirs.front(), tool.GetClassId()));
    // A further stroke over the same background points to the step that already holds it.
    // Otherwise the index is the next free one: with current index 4 it is 5, the place
    // ApplyOnSave then gives the background.
    state.effects.package.effectIndex =
        sameBackground ? current.effects.package.effectIndex : this->undo->GetCurrentIndex() + 1;
    return state;
}

template <class S, class P>
void DaxenPainterEffectsPackageWithBrush<S, P>::ApplyOnSave(SP<Proc::IDataVideo>& frame,
                                                            const SettingsCore& step) const
{
    if (!IsChanged())
        return;
    if (Effects().empty())
        DAXEN_THROW(DaxenException(settings->GetClassId() +
                                   " needs an effects package: the stroke was given none"));
    // Holding the pointer keeps package valid to the end of the method. Just the first effect of
    // the set is committed.
    const SP<const IEffectSettings> first = *Effects().begin();
    const SettingsEffectMaskBlender& package = PackageOf(*first, settings->GetClassId());
    // The package is run again on the frame being saved, usually from cached list results. This
    // also refreshes overlay, which is read below as the source.
    ApplyImpl(frame, first);
    alphaHelper->RestoreAlpha(frame);

    // Up to two steps are added below, and the transaction spans them so that the background and
    // the blended result belong together.
    const RAII::CommittedUndoTransaction transaction(this->undo->GetTransactionManager());
    const MaskInfo plain;
    if (!cache->settings.useExternalMask) {
        this->undo->Add(step, frame, nullptr, plain);
        return;
    }
    // No engine call changes the selection during a save; the lock keeps the worker's rule.
    std::unique_lock<std::mutex> lock(selectionMutex);
    // The mask, the source and the rectangle are copied out under the lock, which is then released
    // before the settings and the history are called.
    const bool present = this->AlphaExists();
    const SP<Proc::IDataVideo> mask = this->alpha;
    const SP<Proc::IDataVideo> source = this->overlay;
    MaskInfo selected;
    selected.left = this->changedRect.left;
    selected.right = this->changedRect.right;
    selected.top = this->changedRect.top;
    selected.bottom = this->changedRect.bottom;
    lock.unlock();
    const Blender::IBlenderSettingsSetter* provider = settings->GetBlenderSettingsSetter();
    selected.infoEx = MaskInfo::MaskInfoEx(
        settings, provider ? provider->GetBlenderInitializer()
                           : Blender::IBlenderSettingsProvider::DefaultInitializer());
    if (present && package.foregroundEffects.empty() && package.backgroundEffects.empty()) {
        // A selection alone: committed as the other selection tools commit theirs.
        Proc::CropInfo rect = selected.Rect();
        // MaskToCommit works on the painter's own mask, so the lock is taken again for it.
        // selected gets its rectangle from rect afterwards, so that it describes the mask being
        // committed.
        lock.lock();
        const SP<Proc::IDataVideo> committed = this->MaskToCommit(rect);
        lock.unlock();
        selected.SetRect(rect);
        this->undo->AddMask(committed, selected);
        return;
    }
    // Here the frame is the background itself, so one step serves as both and no separate source
    // step is added.
    if (package.blendingStrength == 0 && !present) {
        this->undo->Add(step, frame, mask, selected);
        return;
    }
    // An index beyond the current step means the background is not in the history yet, so it goes
    // in first. After steps 5 and 6 were added this way, a second stroke keeps index 5, which is
    // not above 6, and adds just its result.
    if (step.effects.package.effectIndex > this->undo->GetCurrentIndex())
        this->undo->Add(step, source, nullptr, plain);
    this->undo->Add(step, frame, mask, selected);
}

// The template bodies live in this source file, so other files can link just to the pairings
// listed here. A new pairing needs a line here and a matching extern declaration in the header.
// Brush and eraser share one selection painter, as do lasso and polygon, and differ by their
// settings type.
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmooth,
                                                   SettingsPainterOneInputEffectBrush>;
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmooth,
                                                   SettingsPainterOneInputEffectEraser>;
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothLasso,
                                                   SettingsPainterOneInputEffectLasso>;
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothLasso,
                                                   SettingsPainterOneInputEffectPolygon>;
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothRectangle,
                                                   SettingsPainterOneInputEffectRectangle>;
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelStub,
                                                   SettingsPainterOneInputEffectStub>;
template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothWand,
                                                   SettingsPainterOneInputEffectWand>;

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
