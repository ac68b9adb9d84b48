/*
 * Defines the macro-generated members of two smooth-selection settings classes and binds each to
 * its own class id string, which tells the otherwise alike classes apart.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmoothRemoveBackground.h"

namespace Kelvor {
namespace Daxen {

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelSmoothRemoveBackgroundSelect,
                                         "typePaintSelSmoothRemoveBackgroundSelect")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelSmoothRemoveBackgroundErase,
                                         "typePaintSelSmoothRemoveBackgroundErase")

} // namespace Daxen
} // namespace Kelvor
