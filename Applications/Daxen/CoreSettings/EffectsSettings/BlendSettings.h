// BlendSettings: the effect settings of the image blender, on two input frames; stored as the
// common keys and the reflected parameters. The blend alpha mode is not stored.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT BlendSettings
    : public EffectSettingsTwoInput<Proc::SettingsEffectImageBlender, BlendSettings> {
public:
    KELVOR_SP_ALIASES(BlendSettings);
    using EffectSettingsTwoInput<Proc::SettingsEffectImageBlender,
                                 BlendSettings>::EffectSettingsTwoInput;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
