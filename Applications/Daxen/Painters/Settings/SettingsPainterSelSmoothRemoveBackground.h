// The settings of the two smooth background-removal tools: the smooth selection layer as it
// is, under two class ids (the erase tool does not set the eraser flag).
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"

namespace Kelvor {
namespace Daxen {

class SettingsPainterSelSmoothRemoveBackgroundSelect : public SettingsPainterSelSmooth {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelSmoothRemoveBackgroundSelect)
    SettingsPainterSelSmoothRemoveBackgroundSelect() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterSelSmoothRemoveBackgroundErase : public SettingsPainterSelSmooth {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelSmoothRemoveBackgroundErase)
    SettingsPainterSelSmoothRemoveBackgroundErase() : ToolsId(IToolsId::NONE) {}
};

} // namespace Daxen
} // namespace Kelvor
