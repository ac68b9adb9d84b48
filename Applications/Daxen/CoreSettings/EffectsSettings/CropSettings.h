// CropSettings: the effect settings of SettingsEffectCrop.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class CropSettings : public EffectSettingsOneInputReflection<Proc::SettingsEffectCrop, CropSettings> {
public:
    KELVOR_SP_ALIASES(CropSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectCrop, CropSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
