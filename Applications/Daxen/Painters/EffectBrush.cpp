// The effect brush.
#include "Applications/Daxen/Painters/EffectBrush.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// Puts the pixels of before back into result wherever mask is 0; result and before are frames
// of one size and pixel format, mask one byte a pixel of that size. A pixel of a subsampled
// plane follows the mask pixel at its top-left corner.
void KeepUnpainted(const SP<Proc::IDataVideo>& result, const Proc::IDataVideo& before,
                   const Proc::IDataVideo& mask)
{
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(result->GetPixelFormat());
    // Checked before any row is touched, because the loops walk both frames by the plane sizes of
    // result. A format without a description is refused too, as its planes could not be walked.
    if (!description || before.GetPixelFormat() != result->GetPixelFormat() ||
        before.GetFrameInfo().width != result->GetFrameInfo().width ||
        before.GetFrameInfo().height != result->GetFrameInfo().height)
        DAXEN_THROW(DaxenException("The effect brush's result differs from its picture"));
    const Proc::ConstPlaneView selected = mask.GetPlane(0);
    for (int plane = 0; plane < description->planes; ++plane) {
        // Plane 0 has full resolution; the shifts map later planes back to mask coordinates. With
        // both shifts at 1, pixel (3, 2) of such a plane looks at mask pixel (6, 4).
        const int shiftX = plane == 0 ? 0 : description->chromaShiftX;
        const int shiftY = plane == 0 ? 0 : description->chromaShiftY;
        const std::int64_t bytes = description->bytesPerPixel[plane];
        const Proc::ConstPlaneView from = before.GetPlane(plane);
        const Proc::PlaneView to = result->GetPlane(plane);
        for (std::int64_t y = 0; y < to.GetRows(); ++y) {
            // The clamp keeps the read on the mask's last row when a shifted coordinate would pass
            // it; maskX does the same for columns.
            const std::int64_t maskY = std::min<std::int64_t>(y << shiftY, selected.GetRows() - 1);
            const std::uint8_t* painted = selected.GetData() + maskY * selected.GetPitch();
            const std::uint8_t* kept = from.GetData() + y * from.GetPitch();
            std::uint8_t* row = to.GetData() + y * to.GetPitch();
            for (std::int64_t x = 0; x < to.GetWidth(); ++x) {
                const std::int64_t maskX =
                    std::min<std::int64_t>(x << shiftX, selected.GetWidth() - 1);
                // Only 0 restores the old pixel. Any other value, even 1, keeps the processed
                // pixel whole, so soft mask edges are not mixed here.
                if (painted[maskX] == 0)
                    std::copy(kept + x * bytes, kept + (x + 1) * bytes, row + x * bytes);
            }
        }
    }
}

} // namespace

IDaxenPainter* DaxenPainterEffectBrush::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectBrush(init);
}

// The settings object is the initializer's own, not a clone; the const pointer means this painter
// only reads it.
DaxenPainterEffectBrush::DaxenPainterEffectBrush(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelBrush(init, false),
      brushSettings(&dynamic_cast<const SettingsPainterEffectBrush&>(*init.settings))
{
}

// Requests build on each other: each one processes the picture the previous one left in
// accumulated, not the original frame.
void DaxenPainterEffectBrush::PaintEffect(const EffectsSettings& effects,
                                          const FrameCallback& callback, bool /*flag*/)
{
    // On a picture without alpha FixTransparency reports nothing, so the empty mask is tested
    // first.
    if (!AlphaExists() || FixTransparency(false))
        return;
    // Single-effect mode takes only the front entry of the list, so the list must not be empty;
    // further entries are ignored. In the other mode an empty list goes on to the drawer.
    const bool single = brushSettings->GetSingleEffect();
    if (single && effects.effects.empty())
        return;

    // Starts from the current step's settings, then puts in the request's effects and the brush's
    // own package details, so the step Save adds names the package and tool it came from.
    SettingsCore state = IDaxen::PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), SettingsCore());
    state.effects = effects;
    EffectsSettingsPackage& package = state.effects.package;
    package.packageName = brushSettings->GetPackageName();
    package.presetName = brushSettings->GetPresetName();
    package.drawingTool = brushSettings->GetDrawingToolName();
    package.packageIndex = brushSettings->GetPackageIndex();
    package.SetCurrentTool(brushSettings->GetCurrentToolID());

    if (single) {
        // The effect object is created again only when the class id changes, but it gets the
        // request's settings every time.
        const Proc::Settings& wanted = effects.effects.front()->GetEffectSettings();
        if (!effect || effect->GetSettings().GetClassId() != wanted.GetClassId())
            effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                wanted.GetClassId(), Proc::ImplNames::DEFAULT);
        effect->SetSettings(wanted);
    }
    if (!accumulated)
        accumulated = frame->Copy(Proc::IDataVideo::COPY_CLONE);

    SP<Proc::IDataVideo> result;
    if (brushSettings->GetApplyLocal()) {
        result = ApplyLocal(state);
    } else {
        // A deep copy, because the previous accumulated picture may already be with the callback
        // and is still needed below as the source of the unpainted pixels.
        result = accumulated->Copy(Proc::IDataVideo::COPY_DEEP);
        const PixFmt format = result->GetPixelFormat();
        Apply(result, alpha, state);
        // Has to come before KeepUnpainted, which throws when the two pixel formats differ.
        RestoreFormat(result, format);
        // Through the painted mask: most effects take one input and leave the mask they are
        // given aside, so the unpainted pixels are put back here.
        if (!brushSettings->GetSingleEffect())
            KeepUnpainted(result, *accumulated, *alpha);
    }
    // The picture and its settings are replaced together once the work is done, so a request that
    // throws earlier does not leave Save with the new settings on the old picture.
    accumulated = result;
    core = std::move(state);
    if (callback)
        callback(accumulated);
}

// Cuts out the stamp-sized square around the last point, pads it where it leaves the picture, runs
// the effects on it, then cuts the padding off and copies the rest back. The result is always a
// separate copy, so accumulated stays as it was.
SP<Proc::IDataVideo> DaxenPainterEffectBrush::ApplyLocal(SettingsCore& state) const
{
    SP<Proc::IDataVideo> work = accumulated->Copy(Proc::IDataVideo::COPY_DEEP);
    const SP<Proc::IDataVideo> stamp = brush ? brush->GetBrush() : nullptr;
    // No stamp, or no point painted by this stroke (a starting mask only): no square.
    if (!stamp || lastX == IDaxenDrawer::MAX_POS || lastY == IDaxenDrawer::MAX_POS)
        return work;
    const std::int64_t W = work->GetFrameInfo().width;
    const std::int64_t H = work->GetFrameInfo().height;
    const std::int64_t w = stamp->GetFrameInfo().width;
    const std::int64_t h = stamp->GetFrameInfo().height;
    // Takes a 40 by 40 stamp at (10, 70) on a 100 by 80 picture: x0 is -10 and y0 is 50, the
    // visible part starts at (0, 50) and is 30 by 30, and the pads are 10 on the left and 10 at
    // the bottom. The 64-bit type keeps these sums from overflowing.
    const std::int64_t x0 = std::int64_t(lastX) - w / 2;
    const std::int64_t y0 = std::int64_t(lastY) - h / 2;
    // A square wholly outside the picture would give a width or height of zero or less, so the
    // copy is returned unprocessed.
    if (x0 >= W || y0 >= H || x0 + w <= 0 || y0 + h <= 0)
        return work;
    const std::int64_t cx = std::max<std::int64_t>(x0, 0);
    const std::int64_t cy = std::max<std::int64_t>(y0, 0);
    const std::int64_t width = std::min(x0 + w, W) - cx;
    const std::int64_t height = std::min(y0 + h, H) - cy;
    const Proc::CropInfo pads(
        std::uint32_t(cx - x0), std::uint32_t(std::max<std::int64_t>(0, x0 + w - W)),
        std::uint32_t(cy - y0), std::uint32_t(std::max<std::int64_t>(0, y0 + h - H)));
    const bool padded = pads.left > 0 || pads.right > 0 || pads.top > 0 || pads.bottom > 0;

    // Cropping a shared copy narrows only that copy's view, and the deep copy after it duplicates
    // just the square's pixels, so the effects cannot write into accumulated.
    SP<Proc::IDataVideo> patch = accumulated->Copy(Proc::IDataVideo::COPY_SHARED);
    patch->Crop(int(cx), int(cy), int(width), int(height));
    patch = patch->Copy(Proc::IDataVideo::COPY_DEEP);
    // Noted before padding and effects, either of which may change the format.
    const PixFmt format = patch->GetPixelFormat();
    SP<Proc::IDataVideo> maskPatch = alpha->Copy(Proc::IDataVideo::COPY_SHARED);
    maskPatch->Crop(int(cx), int(cy), int(width), int(height));
    if (padded) {
        Proc::SettingsEffectPad pad;
        pad.SetPads(pads);
        pad.SetMode(2);
        CoreUtil::ApplyEffect(pad, patch, timer.get());
        // The selection is padded alike, with unselected pixels, so that both inputs of a
        // masked effect have one size.
        const SP<Proc::IDataVideo> paddedMask = Proc::DataVideoFF::Create(
            PIX_FMT_GRAY8, Conf::FrameInfo(std::int32_t(w), std::int32_t(h)));
        paddedMask->FillPlane(0, 0);
        Proc::CopyDataVideo(*maskPatch, *paddedMask, int(pads.left), int(pads.top));
        maskPatch = paddedMask;
    }
    // Thanks to the padding the effects get a patch of the stamp's full size at the border too,
    // just as they do in the middle of the picture.
    Apply(patch, maskPatch, state);
    // The format is restored before the copy so that patch and work agree. The crop then drops the
    // padding: in the example above it keeps 30 by 30 pixels from (10, 0) of the patch.
    RestoreFormat(patch, format);
    if (padded)
        patch->Crop(int(pads.left), int(pads.top), int(width), int(height));
    Proc::CopyDataVideo(*patch, *work, int(cx), int(cy));
    return work;
}

// In single-effect mode the mask and state are not used, and PaintEffect must have set effect
// beforehand.
void DaxenPainterEffectBrush::Apply(SP<Proc::IDataVideo>& work, const SP<Proc::IDataVideo>& mask,
                                    SettingsCore& state) const
{
    if (brushSettings->GetSingleEffect()) {
        effect->Process(work);
        (void)effect->GetStatistics();
        return;
    }
    // The mask goes in as the second frame for effects with two inputs. The list may hold a new
    // frame afterwards, so work is taken from it again.
    IDaxenDrawer::IDataVideoList frames{work, mask->Copy(Proc::IDataVideo::COPY_SHARED)};
    (void)drawer.ApplyEffect(frames, state, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    work = AppliedPicture(frames, state.effects);
}

void DaxenPainterEffectBrush::RestoreFormat(SP<Proc::IDataVideo>& work, PixFmt format) const
{
    if (work->GetPixelFormat() == format)
        return;
    // Reached only when an effect or the padding changed the format; otherwise the picture is left
    // untouched.
    Proc::SettingsColorspaceConverter converter({format}, true);
    converter.SetPadColor(0, 0, 0);
    CoreUtil::ApplyEffect(converter, work, timer.get());
}

// The force argument plays no part: whether a picture has accumulated decides alone.
void DaxenPainterEffectBrush::Save(bool /*force*/)
{
    if (!accumulated)
        return;
    undo->Add(core, accumulated, nullptr, MaskInfo());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
