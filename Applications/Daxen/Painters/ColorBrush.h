// Painters::DaxenPainterColorBrush: paints a colour onto the picture: the stroke is a smooth
// selection shown through the settings' blender, and saving bakes the blended picture into a
// new history step instead of committing a mask. The stroke's weights start from the selection
// (or the starting mask), so colouring a selection is one stroke; what the stroke shows is what
// it commits, and the new step keeps the selection as it was.
#pragma once

#include "Applications/Daxen/Painters/SelSmooth.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

class DaxenPainterColorBrush : public DaxenPainterSelSmooth {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterColorBrush(const IDaxenPainter::Initializer& init);

    // Adds one step whose picture is the current one with the stroke blended in and whose effect
    // list is empty and whose selection is the current one. Nothing is added for an
    // unchanged stroke (unless forced) or one that lay wholly over fully transparent pixels.
    void Save(bool force) override;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
