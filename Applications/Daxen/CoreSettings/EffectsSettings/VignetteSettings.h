// VignetteSettings: the effect settings of SettingsEffectVignette.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class VignetteSettings : public EffectSettingsOneInput<Proc::SettingsEffectVignette, VignetteSettings> {
public:
    KELVOR_SP_ALIASES(VignetteSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectVignette, VignetteSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
