// The settings of the two effect-blender tools, which blend a set of effects into the picture
// with a brush or take it away with an eraser.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainterSelBrushNonIndexed.h"

namespace Kelvor {
namespace Daxen {

// The layer that holds what the tools blend in: the editing state of those effects (a
// SettingsCore, stored under "keySettingsCore") belongs here once that record exists.
class SettingsPainterEffectBlenderBase : public virtual SettingsPainterSelBrushNonIndexed {
public:
    SettingsPainterEffectBlenderBase();
    SettingsPainterEffectBlenderBase(const SettingsPainterEffectBlenderBase&) = default;
    SettingsPainterEffectBlenderBase& operator=(const SettingsPainterEffectBlenderBase&) = default;
};

class SettingsPainterEffectBlenderWithBrush : public virtual SettingsPainterEffectBlenderBase {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectBlenderWithBrush)
    SettingsPainterEffectBlenderWithBrush() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterEffectBlenderWithErase : public virtual SettingsPainterEffectBlenderBase {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterEffectBlenderWithErase)
    SettingsPainterEffectBlenderWithErase() : ToolsId(IToolsId::NONE) {}
};

} // namespace Daxen
} // namespace Kelvor
