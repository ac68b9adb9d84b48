// FlipSettings: the effect settings of SettingsEffectFlip.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class FlipSettings : public EffectSettingsOneInputReflection<Proc::SettingsEffectFlip, FlipSettings> {
public:
    KELVOR_SP_ALIASES(FlipSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectFlip, FlipSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
