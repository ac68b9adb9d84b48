/*
 * Runs the effects of a package one at a time through the engine for previews, and hands the whole
 * step to the engine for the commit. The base's worker calls ApplyImpl for one effect after
 * another; each override builds the input list, and ApplyInputs puts the first entry of the
 * processed list back into the frame, which the next effect then starts from. The two-input
 * variant needs Start before the first preview, because Start fetches the mask.
 */
#include "Applications/Daxen/Painters/EffectsPackage.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

DaxenPainterEffectsPackage::DaxenPainterEffectsPackage(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackageBase(init)
{
}

DaxenPainterEffectsPackage::~DaxenPainterEffectsPackage()
{
    waitForReadyToDelete();
}

IDaxenDrawer::PaintPatch DaxenPainterEffectsPackage::PaintXY(int /*x*/, int /*y*/)
{
    return IDaxenDrawer::PaintPatch();
}

SP<Proc::IDataVideo> DaxenPainterEffectsPackage::GetVideo(bool /*drawColour*/) const
{
    return nullptr;
}

void DaxenPainterEffectsPackage::ApplyOnSave(SP<Proc::IDataVideo>& /*frame*/,
                                             const SettingsCore& step) const
{
    if (!drawer.ApplyStrokeEffect(step.effects, GetPriorities()))
        DAXEN_THROW(DaxenException("The package cannot be applied while another application runs"));
}

void DaxenPainterEffectsPackage::ApplyInputs(SP<Proc::IDataVideo>& frame,
                                             const SP<const IEffectSettings>& effect,
                                             IDaxenDrawer::IDataVideoList inputs) const
{
    SettingsCore one(effect);
    // The result is read back from the first entry, so the list must hold at least one. The list
    // is this call's own copy, so the caller's is not changed.
    drawer.ApplyEffect(inputs, one, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    frame = inputs.front();
}

IDaxenPainter* DaxenPainterEffectsPackageOneInput::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectsPackageOneInput(init);
}

DaxenPainterEffectsPackageOneInput::DaxenPainterEffectsPackageOneInput(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackage(init)
{
}

DaxenPainterEffectsPackageOneInput::~DaxenPainterEffectsPackageOneInput()
{
    waitForReadyToDelete();
}

void DaxenPainterEffectsPackageOneInput::ApplyImpl(SP<Proc::IDataVideo>& frame,
                                                   SP<const IEffectSettings> effect) const
{
    ApplyInputs(frame, effect, {frame});
}

IDaxenPainter* DaxenPainterEffectsPackageTwoInput::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectsPackageTwoInput(init);
}

DaxenPainterEffectsPackageTwoInput::DaxenPainterEffectsPackageTwoInput(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterEffectsPackage(init)
{
}

DaxenPainterEffectsPackageTwoInput::~DaxenPainterEffectsPackageTwoInput()
{
    waitForReadyToDelete();
}

void DaxenPainterEffectsPackageTwoInput::Start(int x, int y)
{
    DaxenPainterEffectsPackage::Start(x, y);
    // Fetched after the base's Start, which may move packageIndex: if the current step 5 records
    // that its package sits on step 4, the mask has to come from step 4.
    mask = undo->GetMask(packageIndex);
}

void DaxenPainterEffectsPackageTwoInput::ApplyImpl(SP<Proc::IDataVideo>& frame,
                                                   SP<const IEffectSettings> effect) const
{
    SP<Proc::IDataVideo> second = mask;
    // Comparing widths is enough to notice a cropped run, since PreviewArea accepts an area only
    // when it is narrower and lower than the frame.
    if (second && frame && second->GetFrameInfo().width != frame->GetFrameInfo().width) {
        // The crop goes to a copy, because later effects and runs need the whole mask again.
        second = mask->Copy(Proc::IDataVideo::COPY_SHARED);
        second->Crop(static_cast<int>(runArea.left), static_cast<int>(runArea.top),
                     static_cast<int>(runArea.right - runArea.left),
                     static_cast<int>(runArea.bottom - runArea.top));
    }
    ApplyInputs(frame, effect, {frame, second});
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
