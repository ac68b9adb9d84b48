// SketchSettings: the effect settings of SettingsEffectSketch.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class SketchSettings : public EffectSettingsOneInputReflection<Proc::SettingsEffectSketch, SketchSettings> {
public:
    KELVOR_SP_ALIASES(SketchSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectSketch, SketchSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
