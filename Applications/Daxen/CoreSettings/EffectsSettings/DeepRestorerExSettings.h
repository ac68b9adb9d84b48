// DeepRestorerExSettings: the effect settings of SettingsEffectDeepRestorerEx.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DeepRestorerExSettings : public EffectSettingsOneInput<Proc::SettingsEffectDeepRestorerEx, DeepRestorerExSettings> {
public:
    KELVOR_SP_ALIASES(DeepRestorerExSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectDeepRestorerEx, DeepRestorerExSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
