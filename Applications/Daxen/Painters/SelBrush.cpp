// The selection brush and its non-indexed variant.
#include "Applications/Daxen/Painters/SelBrush.h"

#include "Applications/Daxen/Painters/BrushSweep.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <typeinfo>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// Percent to a mask byte, rounded: 100 gives 255, 40 gives 102.
std::uint8_t OpacityByte(std::int32_t percent)
{
    // Adding 0.5 before the truncating cast rounds the value: 50 percent gives 127.5, then 128.
    // The clamp comes first because converting a double outside the byte's range is undefined.
    const double value = double(percent) * 255.0 / 100.0 + 0.5;
    return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

SP<const SettingsPainterSelBrushNonIndexed>
NonIndexedSettings(const SP<const ISettingsPainter>& settings)
{
    // The reference cast throws on settings of another type, before the constructor reads an
    // opacity from them or touches the brush.
    return SP<const SettingsPainterSelBrushNonIndexed>(
        &dynamic_cast<const SettingsPainterSelBrushNonIndexed&>(*settings));
}

} // namespace

IDaxenPainter* DaxenPainterSelBrush::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelBrush(init, false);
}

DaxenPainterSelBrush::DaxenPainterSelBrush(const IDaxenPainter::Initializer& init, bool fresh)
    : DaxenPainterImpl(init),
      DaxenPainterBrush(
          init, init.blendersFactory->CreateBlender(Blender::IBlender::Initializer::Palette()),
          fresh),
      settings(init.settings)
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelBrush::PaintXY(int x, int y)
{
    return Sweep(x, y, SweepSet());
}

void DaxenPainterSelBrush::Save(bool force)
{
    if (!changed && !force)
        return;
    if (FixTransparency(true))
        return;
    // A copy, so changedRect keeps its value whatever MaskToCommit does with the rectangle. The
    // mask is fetched in its own statement so that PaintedMaskInfo reads rect only afterwards.
    Proc::CropInfo rect = changedRect;
    const SP<Proc::IDataVideo> mask = MaskToCommit(rect);
    undo->AddMask(mask, PaintedMaskInfo(rect, settings));
}

// Members are initialised in the order the class declares them, so settings must stay declared
// ahead of opacity, which reads it.
DaxenPainterSelBrushNoneIndexed::DaxenPainterSelBrushNoneIndexed(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init),
      DaxenPainterBrush(init,
                        init.blendersFactory->CreateBlender(
                            Blender::IBlenderSettingsProvider::DefaultInitializer()),
                        false),
      settings(NonIndexedSettings(init.settings)), opacity(OpacityByte(settings->GetOpacity())),
      indexedBrush(init.brush)
{
    if (indexedBrush) {
        // Read before SetIndex, or the destructor would put back the opacity instead of the
        // brush's own index.
        previousIndex = indexedBrush->GetIndex();
        indexedBrush->SetIndex(opacity);
    }
}

DaxenPainterSelBrushNoneIndexed::~DaxenPainterSelBrushNoneIndexed()
{
    if (indexedBrush)
        indexedBrush->SetIndex(previousIndex);
}

IDaxenDrawer::PaintPatch DaxenPainterSelBrushNoneIndexed::PaintXY(int x, int y)
{
    // Where a 40 percent stroke crosses itself the mask stays at 102, because values are only
    // raised to the stamp's, not added up.
    return Sweep(x, y, SweepMax());
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
