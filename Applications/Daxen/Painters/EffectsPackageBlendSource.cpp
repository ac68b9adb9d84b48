/*
 * Renders a package from two history pictures, the start frame and a source frame, and in the
 * blending variant adds an image blender to each request. Start finds both steps from the current
 * step's package record and loads their frames; the worker's ApplyImpl pairs them and passes them
 * to the virtual ApplyFrames, where the blending variant keeps the output as resultFrame.
 * ApplyOnSave adds that picture to the history itself, rendering it again when it does not fit.
 * PrepareSettingsForSave writes both indices into the record, so a later Start can continue from
 * the same two steps.
 */
#include "Applications/Daxen/Painters/EffectsPackageBlendSource.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/BlendSettings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"
#include "Applications/Daxen/Helpers/BlendHelper.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Painters/MaskRebase.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {
namespace {

std::int32_t MaskModeOf(const IDaxenPainter::Initializer& init)
{
    // Throws std::bad_cast for settings of another type. Null settings do not get here: the base
    // constructor runs before maskMode is set and has already refused them.
    return dynamic_cast<const SettingsPainterEffectsPackageBlendSource&>(*init.settings)
        .GetMaskMode();
}

[[noreturn]] void ThrowSelectionRequired()
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_MISSING_SECOND_INPUT, "Selection required"));
}

} // namespace

DaxenPainterEffectsPackageBaseSource::DaxenPainterEffectsPackageBaseSource(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackage(init),
      sourceIndex(undo->GetCurrentIndex()), invertFrames(settings->GetInvertFrames())
{
}

DaxenPainterEffectsPackageBaseSource::~DaxenPainterEffectsPackageBaseSource()
{
    waitForReadyToDelete();
}

void DaxenPainterEffectsPackageBaseSource::Start(int /*x*/, int /*y*/)
{
    // Init is not called, so the effects of an earlier package are not taken over, just its two
    // indices. When the names differ, both indices keep the step that was current at construction,
    // and both frames come from it.
    const EffectsSettingsPackage package = undo->CopySettings(CURRENT_STEP).effects.package;
    if (package.packageName == packageName) {
        if (package.effectIndex != EffectsSettingsPackage::NO_INDEX)
            packageIndex = package.effectIndex;
        if (package.packageIndex != EffectsSettingsPackage::NO_INDEX)
            sourceIndex = package.packageIndex;
    }
    sourceFrame = undo->GetVideo(sourceIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    startFrame = undo->GetVideo(packageIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    // Swaps the frames but not the indices, so the saved record means the same either way. It has
    // to precede the conversion and the alpha step, which both go by the final startFrame.
    if (invertFrames)
        std::swap(sourceFrame, startFrame);
    // The two inputs of an effect get one pixel format, that of the start frame; the source is the
    // one converted.
    if (sourceFrame->GetPixelFormat() != startFrame->GetPixelFormat()) {
        Proc::SettingsColorspaceConverter target(std::vector<PixFmt>{startFrame->GetPixelFormat()},
                                                 true);
        target.SetPadColor(0, 0, 0);
        const SP<Proc::IOneInputEffectVideo> converter =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
        converter->SetSettings(target);
        converter->Process(sourceFrame);
    }
    if (settings->GetRestoreAlpha())
        alphaHelper->SaveAlpha(startFrame);
}

void DaxenPainterEffectsPackageBaseSource::ApplyImpl(SP<Proc::IDataVideo>& frame,
                                                     SP<const IEffectSettings> effect) const
{
    SP<Proc::IDataVideo> second = sourceFrame;
    // In a cropped run the source gets the same crop, on a copy so that the whole one remains. A
    // run area with left 100, right 400, top 50 and bottom 250 becomes a crop at 100, 50 of 300 by
    // 200.
    if (second && frame && !SameSize(*second, *frame)) {
        second = sourceFrame->Copy(Proc::IDataVideo::COPY_SHARED);
        second->Crop(static_cast<int>(runArea.left), static_cast<int>(runArea.top),
                     static_cast<int>(runArea.right - runArea.left),
                     static_cast<int>(runArea.bottom - runArea.top));
    }
    IDaxenDrawer::IDataVideoList frames{frame, second};
    ApplyFrames(frames, effect);
    frame = frames.front();
}

void DaxenPainterEffectsPackageBaseSource::ApplyFrames(IDaxenDrawer::IDataVideoList& frames,
                                                       SP<const IEffectSettings> effect) const
{
    SettingsCore one(effect);
    drawer.ApplyEffect(frames, one, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
}

IDaxenPainter* DaxenPainterEffectsPackageBlendSource::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectsPackageBlendSource(init);
}

DaxenPainterEffectsPackageBlendSource::DaxenPainterEffectsPackageBlendSource(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackageBaseSource(init), maskMode(MaskModeOf(init))
{
}

DaxenPainterEffectsPackageBlendSource::~DaxenPainterEffectsPackageBlendSource()
{
    // The worker writes resultFrame through the ApplyFrames override, so it must have ended before
    // this class's members go.
    waitForReadyToDelete();
}

void DaxenPainterEffectsPackageBlendSource::Start(int x, int y)
{
    DaxenPainterEffectsPackageBaseSource::Start(x, y);
    // Mode 0 ignores the selection and mode 2 demands one; with other values it is used if there
    // is one.
    if (maskMode == 0)
        return;
    const SP<Proc::IDataVideo> selection = undo->GetMask(CURRENT_STEP);
    if (selection) {
        blendHelper = Helpers::ApplyEffectHelperFactory(*timer, undo)
                          .Create(Proc::SettingsEffectImageBlender::CLASS_ID);
        dynamic_cast<Helpers::BlendHelper&>(*blendHelper).Prepare(sourceFrame, selection);
    } else if (maskMode == 2) {
        ThrowSelectionRequired();
    }
}

void DaxenPainterEffectsPackageBlendSource::PaintEffect(const EffectsSettings& request,
                                                        const FrameCallback& onResult,
                                                        bool deferred)
{
    // The request is const, so the blender is added to a copy. The set keeps one effect per class
    // id, so the newest blend value replaces the last. A request without effects arrives at the
    // base with the blender alone and is rendered; a null first entry still marks a reset.
    EffectsSettings extended(request);
    extended.effects.push_back(BlendSettings::Create(Proc::SettingsEffectImageBlender(
        0, 0, request.package.blendSource, Proc::SettingsEffectImageBlender::BlendAlphaMode(0))));
    DaxenPainterEffectsPackageBaseSource::PaintEffect(extended, onResult, deferred);
}

void DaxenPainterEffectsPackageBlendSource::ApplyFrames(IDaxenDrawer::IDataVideoList& frames,
                                                        SP<const IEffectSettings> effect) const
{
    DaxenPainterEffectsPackageBaseSource::ApplyFrames(frames, effect);
    // Overwritten after each effect, so a finished run leaves the output of its last one, which
    // after a cropped run is just the area.
    resultFrame = frames.front();
}

SettingsCore DaxenPainterEffectsPackageBlendSource::PrepareSettingsForSave() const
{
    SettingsCore step = DaxenPainterEffectsPackageBaseSource::PrepareSettingsForSave();
    // The indices are stored crosswise, as Start reads them: packageIndex 3 and sourceIndex 5 are
    // saved as effectIndex 3 and packageIndex 5. The blend value is 0 unless the set holds a
    // blender.
    EffectsSettingsPackage& package = step.effects.package;
    package.packageIndex = sourceIndex;
    package.effectIndex = packageIndex;
    package.blendSource = 0;
    for (const SP<const IEffectSettings>& effect : Effects()) {
        if (effect->GetClassId() == Proc::SettingsEffectImageBlender::CLASS_ID) {
            package.blendSource =
                dynamic_cast<const Proc::SettingsEffectImageBlender&>(effect->GetEffectSettings())
                    .GetAlpha();
            break;
        }
    }
    // The set's clones from the base give way to clones of the effects in the package's own step,
    // so of the blender just its alpha is kept, in the record.
    step.effects.effects.clear();
    const SettingsCore packageStep = undo->CopySettings(packageIndex);
    for (const SP<IEffectSettings>& effect : packageStep.effects.effects)
        step.effects.effects.push_back(effect->Clone());
    return step;
}

void DaxenPainterEffectsPackageBlendSource::ApplyOnSave(SP<Proc::IDataVideo>& /*frame*/,
                                                        const SettingsCore& step) const
{
    const SP<Proc::IDataVideo> selection = maskMode == 0 ? nullptr : undo->GetMask(CURRENT_STEP);
    // Tested again because the current step's mask is read anew here, and before any rendering is
    // done.
    if (!selection && maskMode == 2)
        ThrowSelectionRequired();
    // A cropped preview holds only its area, and a request merged after the last run is not in
    // it: the picture to commit is rendered whole, here.
    if (!resultFrame || !SameSize(*resultFrame, *startFrame) || pending) {
        SP<Proc::IDataVideo> work = startFrame->Copy(Proc::IDataVideo::COPY_CLONE);
        for (const SP<const IEffectSettings>& effect : Effects())
            ApplyImpl(work, effect);
        alphaHelper->RestoreAlpha(work);
        // ApplyFrames has already set resultFrame along the way; this puts the picture with its
        // alpha restored in its place. With an empty set that is a copy of the start frame.
        resultFrame = work;
    }
    const SettingsCore prepared = IDaxen::PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), step);
    // Without a selection, and so in mode 0 even when the current step has a mask, the new step
    // gets no mask and default mask info.
    if (selection)
        undo->Add(prepared, resultFrame, selection, undo->CopyMaskInfo(CURRENT_STEP));
    else
        undo->Add(prepared, resultFrame, nullptr, MaskInfo());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
