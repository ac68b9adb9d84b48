// CutSettings: the effect settings of CutSettingsStub.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettingsStub.h"

namespace Kelvor {
namespace Daxen {

class CutSettings : public EffectSettingsOneInput<CutSettingsStub, CutSettings> {
public:
    KELVOR_SP_ALIASES(CutSettings);
    using EffectSettingsOneInput<CutSettingsStub, CutSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
