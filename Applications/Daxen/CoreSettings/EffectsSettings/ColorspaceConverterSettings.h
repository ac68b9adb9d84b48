// ColorspaceConverterSettings: the effect settings of SettingsColorspaceConverter.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class ColorspaceConverterSettings : public EffectSettingsOneInput<Proc::SettingsColorspaceConverter, ColorspaceConverterSettings> {
public:
    KELVOR_SP_ALIASES(ColorspaceConverterSettings);
    using EffectSettingsOneInput<Proc::SettingsColorspaceConverter, ColorspaceConverterSettings>::EffectSettingsOneInput;
};

} // namespace Daxen
} // namespace Kelvor
