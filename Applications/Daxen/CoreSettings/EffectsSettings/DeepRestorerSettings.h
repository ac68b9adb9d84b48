// DeepRestorerSettings: the effect settings of SettingsEffectDeepRestorer.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DeepRestorerSettings : public EffectSettingsOneInput<Proc::SettingsEffectDeepRestorer, DeepRestorerSettings> {
public:
    KELVOR_SP_ALIASES(DeepRestorerSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectDeepRestorer, DeepRestorerSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
