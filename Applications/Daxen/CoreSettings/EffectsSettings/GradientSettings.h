// GradientSettings: the effect settings of SettingsEffectGradient.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class GradientSettings : public EffectSettingsOneInput<Proc::SettingsEffectGradient, GradientSettings> {
public:
    KELVOR_SP_ALIASES(GradientSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectGradient, GradientSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
