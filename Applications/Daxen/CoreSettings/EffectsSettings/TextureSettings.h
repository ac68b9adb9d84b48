// TextureSettings: the effect settings of SettingsEffectTexture.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT TextureSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectTexture, TextureSettings> {
public:
    KELVOR_SP_ALIASES(TextureSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectTexture,
                                 TextureSettings>::EffectSettingsOneInput;

    // The base keys, then the texture's own keys in the same node; the flip and the quarter
    // turns are written without a second copy of the base keys.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing reflected and flip keys keep their values, a missing texture or folder is empty,
    // and the image source is a picture file (kind 1) after any read. Stored turns replace the
    // ones held; without the key they stay.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
