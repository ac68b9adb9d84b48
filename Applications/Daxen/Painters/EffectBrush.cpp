// The effect brush.
#include "Applications/Daxen/Painters/EffectBrush.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {
namespace Painters {

IDaxenPainter* DaxenPainterEffectBrush::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterEffectBrush(init);
}

DaxenPainterEffectBrush::DaxenPainterEffectBrush(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelBrush(init, false),
      brushSettings(&dynamic_cast<const SettingsPainterEffectBrush&>(*init.settings))
{
}

void DaxenPainterEffectBrush::PaintEffect(const EffectsSettings& effects,
                                          const FrameCallback& callback, bool /*flag*/)
{
    // On a picture without alpha FixTransparency reports nothing, so the empty mask is tested
    // first.
    if (!AlphaExists() || FixTransparency(false))
        return;
    const bool single = brushSettings->GetSingleEffect();
    if (single && effects.effects.empty())
        return;

    SettingsCore state = IDaxen::PrepareFrameInfo(undo->GetSettings(CURRENT_STEP), SettingsCore());
    state.effects = effects;
    EffectsSettingsPackage& package = state.effects.package;
    package.packageName = brushSettings->GetPackageName();
    package.presetName = brushSettings->GetPresetName();
    package.drawingTool = brushSettings->GetDrawingToolName();
    package.packageIndex = brushSettings->GetPackageIndex();
    package.SetCurrentTool(brushSettings->GetCurrentToolID());

    if (single) {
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
        result = accumulated->Copy(Proc::IDataVideo::COPY_DEEP);
        const PixFmt format = result->GetPixelFormat();
        Apply(result, alpha, state);
        RestoreFormat(result, format);
    }
    accumulated = result;
    core = std::move(state);
    if (callback)
        callback(accumulated);
}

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
    const std::int64_t x0 = std::int64_t(lastX) - w / 2;
    const std::int64_t y0 = std::int64_t(lastY) - h / 2;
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

    SP<Proc::IDataVideo> patch = accumulated->Copy(Proc::IDataVideo::COPY_SHARED);
    patch->Crop(int(cx), int(cy), int(width), int(height));
    patch = patch->Copy(Proc::IDataVideo::COPY_DEEP);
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
    Apply(patch, maskPatch, state);
    RestoreFormat(patch, format);
    if (padded)
        patch->Crop(int(pads.left), int(pads.top), int(width), int(height));
    Proc::CopyDataVideo(*patch, *work, int(cx), int(cy));
    return work;
}

void DaxenPainterEffectBrush::Apply(SP<Proc::IDataVideo>& work, const SP<Proc::IDataVideo>& mask,
                                    SettingsCore& state) const
{
    if (brushSettings->GetSingleEffect()) {
        effect->Process(work);
        (void)effect->GetStatistics();
        return;
    }
    IDaxenDrawer::IDataVideoList frames{work, mask->Copy(Proc::IDataVideo::COPY_SHARED)};
    (void)drawer.ApplyEffect(frames, state, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
    work = frames.front();
}

void DaxenPainterEffectBrush::RestoreFormat(SP<Proc::IDataVideo>& work, PixFmt format) const
{
    if (work->GetPixelFormat() == format)
        return;
    Proc::SettingsColorspaceConverter converter({format}, true);
    converter.SetPadColor(0, 0, 0);
    CoreUtil::ApplyEffect(converter, work, timer.get());
}

void DaxenPainterEffectBrush::Save(bool /*force*/)
{
    if (!accumulated)
        return;
    undo->Add(core, accumulated, nullptr, MaskInfo());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
