// TransposeSettings: the effect settings of SettingsEffectTranspose.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class TransposeSettings : public EffectSettingsOneInput<Proc::SettingsEffectTranspose, TransposeSettings> {
public:
    KELVOR_SP_ALIASES(TransposeSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectTranspose, TransposeSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
