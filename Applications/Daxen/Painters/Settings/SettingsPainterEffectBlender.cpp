#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"

namespace Kelvor {
namespace Daxen {

SettingsPainterEffectBlenderBase::SettingsPainterEffectBlenderBase() : ToolsId(IToolsId::NONE) {}

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectBlenderWithBrush,
                                         "typePaintEffectBlenderWithBrush")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectBlenderWithErase,
                                         "typePaintEffectBlenderWithErase")

} // namespace Daxen
} // namespace Kelvor
