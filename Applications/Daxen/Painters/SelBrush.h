// The selection brush, which writes the brush's palette index into the selection mask and
// commits each stroke as one mask step, and its non-indexed variant, which accumulates an
// opacity and commits nothing.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"
#include "Applications/Daxen/Painters/Brush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelBrushNonIndexed.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

class DaxenPainterSelBrush : public DaxenPainterBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    DaxenPainterSelBrush(const IDaxenPainter::Initializer& init, bool fresh);

    // The brush sweep, setting the stamp's values.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Commits the working mask with the stroke's changed rectangle, unless nothing changed (and
    // not forced) or everything painted lay over fully transparent picture pixels.
    void Save(bool force) override;

protected:
    SP<const ISettingsPainter> settings;
};

// Paints the brush opacity as the mask value, raising values only. The engine brush's index is
// set to the opacity for the stroke and given back when the painter ends, so later strokes of
// other tools paint their own index again.
class DaxenPainterSelBrushNoneIndexed : public DaxenPainterBrush,
                                        public Blender::IBlenderSettingsProvider {
public:
    // init.settings must be SettingsPainterSelBrushNonIndexed (std::bad_cast otherwise).
    explicit DaxenPainterSelBrushNoneIndexed(const IDaxenPainter::Initializer& init);
    ~DaxenPainterSelBrushNoneIndexed() override;

    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;

private:
    SP<const SettingsPainterSelBrushNonIndexed> settings;
    std::uint8_t opacity;
    // The brush whose index the stroke changed, and the index it had.
    SP<IDaxenBrush> indexedBrush;
    int previousIndex = IDaxenBrush::INDEX_DEFAULT;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
