// The clone stamp.
#include "Applications/Daxen/Painters/Clone.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Painters/BrushSweep.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <algorithm>
#include <cmath>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// An independent copy of frame to clone from. A picture with alpha is flattened over white, so
// that transparent areas clone as the white they are shown as, and brought back to its format.
SP<Proc::IDataVideo> MakeAlloy(const SP<Proc::IDataVideo>& frame, Core::PerformanceTimer* timer)
{
    SP<Proc::IDataVideo> copy = frame->Copy(Proc::IDataVideo::COPY_CLONE);
    const PixFmt format = copy->GetPixelFormat();
    const Proc::PixFmtDescription* description = Proc::PixFmtDescription::Find(format);
    if (!description || !description->HasAlpha())
        return copy;
    Proc::SettingsColorspaceConverter flatten({PIX_FMT_RGB24, PIX_FMT_BGR24}, true);
    flatten.SetPadColor(255, 255, 255);
    CoreUtil::ApplyEffect(flatten, copy, timer);
    Proc::SettingsColorspaceConverter back({format}, true);
    back.SetPadColor(0, 0, 0);
    CoreUtil::ApplyEffect(back, copy, timer);
    return copy;
}

std::uint8_t OpacityByte(std::int32_t percent)
{
    return std::uint8_t(std::clamp<long>(std::lround(double(percent) * 255.0 / 100.0), 0, 255));
}

// The extent along one axis whose sources lie inside [0, size) for an offset; computed in 64
// bits and clamped, so an offset as large as the picture gives an empty extent.
void ClipForOffset(std::int64_t offset, std::int64_t size, std::uint32_t& low, std::uint32_t& high)
{
    if (offset > 0)
        low = std::uint32_t(std::min(offset, size));
    else
        high = std::uint32_t(std::max<std::int64_t>(size + offset, 0));
}

} // namespace

IDaxenPainter* DaxenPainterClone::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterClone(init);
}

DaxenPainterClone::DaxenPainterClone(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init),
      DaxenPainterBrush(
          init,
          init.blendersFactory->CreateBlender(Blender::IBlender::Initializer(
              Blender::IBlender::Initializer::MASK_TYPE_FRAME, Proc::Color::Black(), false)),
          true),
      settings(&dynamic_cast<const SettingsPainterClone&>(*init.settings)),
      opacity(OpacityByte(settings->GetOpacity()))
{
    // The picture is shown without its selection while the stroke lasts: in the host's output
    // format, as every preview is, and as a frame object of its own rather than the history's.
    if (startStep.mask) {
        IDaxenDrawer::IDataVideoList shown{frame->Copy(Proc::IDataVideo::COPY_SHARED)};
        SettingsCore none;
        (void)drawer.ApplyEffect(shown, none, IDaxenDrawer::ApplyEffectMode::CONVERTED);
        const IDrawerEventHandler::DrawerEventFrameTemporary event(shown.front());
        undo->PerformForEachEventHandler(
            [&event](IDrawerEventHandler& handler) { handler.HandleFrameTemporary(event); });
    }
    overlay = MakeAlloy(frame, timer.get());
    overlayX = settings->GetOffsetX();
    overlayY = settings->GetOffsetY();
    if (brush)
        brush->SetIndex(opacity);
    ClipForOffset(overlayX, fullRect.right, fullRect.left, fullRect.right);
    ClipForOffset(overlayY, fullRect.bottom, fullRect.top, fullRect.bottom);
}

IDaxenDrawer::PaintPatch DaxenPainterClone::PaintXY(int x, int y)
{
    const Proc::CropInfo step = SweepMask(x, y, SweepMax());
    if (step.IsEmpty())
        return {};
    changed = true;
    return GetPatch(step, false);
}

void DaxenPainterClone::Save(bool force)
{
    if (!changed && !force)
        return;
    const SP<Proc::IDataVideo> picture = undo->GetVideo(CURRENT_STEP);
    const SP<Proc::IDataVideo> alloy = MakeAlloy(picture, timer.get());
    SP<Proc::IDataVideo> result = GetVideoImpl(picture, alloy, false);
    // Nothing painted gives the picture itself back; the new step gets a frame of its own.
    if (result == picture)
        result = picture->Copy(Proc::IDataVideo::COPY_DEEP);
    SettingsCore step = IDaxen::PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), SettingsCore());
    step.effects.package.SetCurrentTool(IToolsId::OBJECT_ERASE);
    undo->Add(step, result, nullptr, MaskInfo());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
