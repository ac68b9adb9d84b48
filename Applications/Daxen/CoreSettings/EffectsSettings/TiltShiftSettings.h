// TiltShiftSettings: the effect settings of SettingsEffectTiltShift.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT TiltShiftSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectTiltShift, TiltShiftSettings> {
public:
    KELVOR_SP_ALIASES(TiltShiftSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectTiltShift,
                                 TiltShiftSettings>::EffectSettingsOneInput;

    // The base keys and the settings with the shape mask flat in the same node; the mask's
    // keys are written without a second copy of the base keys.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Each missing key keeps its value.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
