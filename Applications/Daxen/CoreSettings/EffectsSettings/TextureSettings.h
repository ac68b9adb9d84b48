// TextureSettings: the effect settings of SettingsEffectTexture.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class TextureSettings : public EffectSettingsOneInput<Proc::SettingsEffectTexture, TextureSettings> {
public:
    KELVOR_SP_ALIASES(TextureSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectTexture, TextureSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
