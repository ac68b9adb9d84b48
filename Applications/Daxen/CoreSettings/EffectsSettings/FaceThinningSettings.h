// FaceThinningSettings: the effect settings of SettingsEffectFaceThinning.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class FaceThinningSettings : public EffectSettingsOneInputReflection<Proc::SettingsEffectFaceThinning, FaceThinningSettings> {
public:
    KELVOR_SP_ALIASES(FaceThinningSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectFaceThinning, FaceThinningSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
