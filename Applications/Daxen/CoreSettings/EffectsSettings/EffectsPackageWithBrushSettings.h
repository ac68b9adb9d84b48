// EffectsPackageWithBrushSettings: the effect settings of SettingsEffectMaskBlender.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"

namespace Kelvor {
namespace Daxen {

class EffectsPackageWithBrushSettings : public EffectSettingsOneInput<SettingsEffectMaskBlender, EffectsPackageWithBrushSettings> {
public:
    KELVOR_SP_ALIASES(EffectsPackageWithBrushSettings);
    using EffectSettingsOneInput<SettingsEffectMaskBlender, EffectsPackageWithBrushSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
