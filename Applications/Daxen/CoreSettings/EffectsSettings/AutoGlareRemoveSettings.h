// AutoGlareRemoveSettings: the effect settings of SettingsEffectAutoGlareRemove.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class AutoGlareRemoveSettings : public EffectSettingsOneInputReflection<Proc::SettingsEffectAutoGlareRemove, AutoGlareRemoveSettings> {
public:
    KELVOR_SP_ALIASES(AutoGlareRemoveSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectAutoGlareRemove, AutoGlareRemoveSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
