// EyeExtendingSettings: the effect settings of SettingsEffectEyeExtending.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class EyeExtendingSettings : public EffectSettingsOneInputReflection<Proc::SettingsEffectEyeExtending, EyeExtendingSettings> {
public:
    KELVOR_SP_ALIASES(EyeExtendingSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectEyeExtending, EyeExtendingSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
