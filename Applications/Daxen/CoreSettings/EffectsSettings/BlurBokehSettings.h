// BlurBokehSettings: the effect settings of SettingsEffectBlurBokeh.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class BlurBokehSettings : public EffectSettingsOneInput<Proc::SettingsEffectBlurBokeh, BlurBokehSettings> {
public:
    KELVOR_SP_ALIASES(BlurBokehSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectBlurBokeh, BlurBokehSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
