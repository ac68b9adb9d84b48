// DeepRestorerSettings: the effect settings of the deep restorer; the common keys and the
// reflected parameters, of which there are none. The model path is never stored.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT DeepRestorerSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectDeepRestorer, DeepRestorerSettings> {
public:
    KELVOR_SP_ALIASES(DeepRestorerSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectDeepRestorer,
                                 DeepRestorerSettings>::EffectSettingsOneInput;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
