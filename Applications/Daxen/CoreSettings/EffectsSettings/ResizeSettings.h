// ResizeSettings: the effect settings of SettingsResizer.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class ResizeSettings : public EffectSettingsOneInput<Proc::SettingsResizer, ResizeSettings> {
public:
    KELVOR_SP_ALIASES(ResizeSettings);
    using EffectSettingsOneInput<Proc::SettingsResizer, ResizeSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
