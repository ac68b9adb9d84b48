// The magic wand painters: the wand tool, which selects the picture's areas whose colour is close
// to the colour under the brush and commits each stroke as one mask step, and its smooth variant,
// the selection half of the effects-package wand, which softens what the stroke added and merges
// it into the starting mask without committing.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class SettingsPainterSelWand;

namespace Painters {

// Each paint step selects the brush core directly and grows the selection by flood fills of the
// picture seeded at the core's rim pixels not yet selected; the effects are made once per
// painter. The settings must be SettingsPainterSelWand or derived (std::bad_cast otherwise).
class DaxenPainterSelWand : public DaxenPainterBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterSelWand(const IDaxenPainter::Initializer& init);

    // The patch covers exactly the mask pixels the step set; empty when it set none.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Fills the small enclosed holes (hole size non-zero) and commits the mask with the
    // stroke's changed rectangle, unless nothing changed (and not forced), everything painted
    // lay over fully transparent picture pixels, or the changed rectangle is empty.
    void Save(bool force) override;

    // The tolerance percentage as the fill's byte tolerance: 0..50 as they are, 51..100 spread
    // over 54..255. Not clamped.
    static int ConvertFromPct(int p);

protected:
    // Replaces picture by the fill mask (picture size, non-zero where the fill from the last
    // point reached), closed by the morphology passes.
    void Wand(SP<Proc::IDataVideo>& picture) const;
    // Fills the enclosed holes of mask no larger than the hole size (MaskHoles.h); the
    // rectangle of the pixels it set.
    Proc::CropInfo RemoveHoles(SP<Proc::IDataVideo>& mask) const;

    // 0 switches hole removal off.
    std::uint32_t holeSize;
    SP<const ISettingsPainter> settings;
    SP<Proc::IOneInputEffectVideo> floodFill;
    SP<Proc::IOneInputEffectVideo> morphology;
    Proc::SettingsEffectFloodFill fillSettings;
    Proc::SettingsEffectMorphology morphologySettings;
    // Percent.
    std::int32_t tolerance;

private:
    // Selects the core pixels whose four stamp neighbours are all in the core; returns the
    // rectangle of the pixels it set.
    Proc::CropInfo PaintCore(const Proc::ConstPlaneView& stamp, const Proc::CropInfo& area,
                             std::int64_t stampX, std::int64_t stampY, std::uint8_t idx);
    // Merges the fill mask into the working mask where the picture is not fully transparent.
    bool MergeFill(const Proc::IDataVideo& fill, const Proc::IDataVideo* pictureAlpha,
                   std::uint8_t idx, Proc::CropInfo& step);
};

// Keeps only what the stroke added to the starting mask, softens it by the brush's smooth
// value, fills its holes and merges it back; commits nothing (its effects-package painter does).
class DaxenPainterSelSmoothWand : public DaxenPainterSelWand {
public:
    explicit DaxenPainterSelSmoothWand(const IDaxenPainter::Initializer& init);

    // Does nothing for an unchanged (and not forced) or inverted stroke.
    void Save(bool force) override;

private:
    // An independent copy of the working mask at the start of the stroke.
    SP<Proc::IDataVideo> startMask;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
