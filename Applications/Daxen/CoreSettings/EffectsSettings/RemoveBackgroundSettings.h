// RemoveBackgroundSettings: the effect settings of background removal, on a variable number of
// input frames; stored as the common keys and the reflected parameters.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT RemoveBackgroundSettings
    : public EffectSettingsVarInput<Proc::SettingsEffectRemoveBackground,
                                    RemoveBackgroundSettings> {
public:
    KELVOR_SP_ALIASES(RemoveBackgroundSettings);
    using EffectSettingsVarInput<Proc::SettingsEffectRemoveBackground,
                                 RemoveBackgroundSettings>::EffectSettingsVarInput;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
