// RemoveBackgroundSettings: the effect settings of SettingsEffectRemoveBackground.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class RemoveBackgroundSettings : public EffectSettingsVarInput<Proc::SettingsEffectRemoveBackground, RemoveBackgroundSettings> {
public:
    KELVOR_SP_ALIASES(RemoveBackgroundSettings);
    using EffectSettingsVarInput<Proc::SettingsEffectRemoveBackground, RemoveBackgroundSettings>::EffectSettingsVarInput;
};

} // namespace Daxen
} // namespace Kelvor
