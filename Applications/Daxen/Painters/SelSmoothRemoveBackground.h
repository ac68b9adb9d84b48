// The soft-edged brush of the background-removal result, for both its select and erase tools:
// the smooth selection brush over the smoothed outline of the found object (or an active lasso),
// committed as one step drawn by the refine blender.
#pragma once

#include "Applications/Daxen/Painters/SelSmooth.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Whether a stroke adds or takes away is the settings' eraser flag alone; the class id of the
// tool changes nothing here.
class DaxenPainterSelSmoothRemoveBackground : public DaxenPainterSelSmooth {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterSelSmoothRemoveBackground(const IDaxenPainter::Initializer& init);

    // Prepares the working mask (RefineBase.h); x and y are not used.
    void Start(int x, int y) override;
    // Commits the working mask on the calling thread, with a clone of the settings, in one
    // transaction with the hiding of the active lassos.
    void Save(bool force) override;

private:
    SP<const SettingsPainterSelSmooth> smoothSettings;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
