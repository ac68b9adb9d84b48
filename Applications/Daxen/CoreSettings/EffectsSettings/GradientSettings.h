// GradientSettings: the effect settings of SettingsEffectGradient.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT GradientSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectGradient, GradientSettings> {
public:
    KELVOR_SP_ALIASES(GradientSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectGradient,
                                 GradientSettings>::EffectSettingsOneInput;

    // The base keys, then "GRADIENTS" with one element per stop in ascending key order.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A stored array replaces the stops (an empty one clears them; of two elements with one key
    // the first wins); without the array the stops stay.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
