/*
 * Supplies the class definitions of four selection tools that add no fields or keys, so that each
 * differs from the others by its type and class id.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"

namespace Kelvor {
namespace Daxen {

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelBrush, "typePaintSelBrush")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelEraser, "typePaintSelEraser")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelLasso, "typePaintSelLasso")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelPolygon, "typePaintSelPolygon")

} // namespace Daxen
} // namespace Kelvor
