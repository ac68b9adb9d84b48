// TileSettings: the effect settings of TileSettingsStub.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettingsStub.h"

namespace Kelvor {
namespace Daxen {

class TileSettings : public EffectSettingsOneInput<TileSettingsStub, TileSettings> {
public:
    KELVOR_SP_ALIASES(TileSettings);
    using EffectSettingsOneInput<TileSettingsStub, TileSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
