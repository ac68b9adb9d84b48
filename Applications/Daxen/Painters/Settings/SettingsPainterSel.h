// The settings of the selection brush, eraser, lasso and polygon lasso: nothing beyond the
// common painter settings, each with its own class id.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"

namespace Kelvor {
namespace Daxen {

class SettingsPainterSelBrush : public virtual SettingsPainter {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelBrush)
    SettingsPainterSelBrush() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterSelEraser : public virtual SettingsPainter {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelEraser)
    SettingsPainterSelEraser() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterSelLasso : public virtual SettingsPainter {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelLasso)
    SettingsPainterSelLasso() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterSelPolygon : public virtual SettingsPainter {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelPolygon)
    SettingsPainterSelPolygon() : ToolsId(IToolsId::NONE) {}
};

} // namespace Daxen
} // namespace Kelvor
