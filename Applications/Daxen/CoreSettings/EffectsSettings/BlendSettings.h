// BlendSettings: the effect settings of SettingsEffectImageBlender.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class BlendSettings : public EffectSettingsTwoInput<Proc::SettingsEffectImageBlender, BlendSettings> {
public:
    KELVOR_SP_ALIASES(BlendSettings);
    using EffectSettingsTwoInput<Proc::SettingsEffectImageBlender, BlendSettings>::EffectSettingsTwoInput;
};

} // namespace Daxen
} // namespace Kelvor
