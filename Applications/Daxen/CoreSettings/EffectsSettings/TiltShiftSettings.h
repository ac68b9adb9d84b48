// TiltShiftSettings: the effect settings of SettingsEffectTiltShift.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class TiltShiftSettings : public EffectSettingsOneInput<Proc::SettingsEffectTiltShift, TiltShiftSettings> {
public:
    KELVOR_SP_ALIASES(TiltShiftSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectTiltShift, TiltShiftSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
