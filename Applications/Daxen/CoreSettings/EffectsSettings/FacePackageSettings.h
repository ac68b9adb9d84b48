// FacePackageSettings: the effect settings of SettingsEffectFacePackage.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"

namespace Kelvor {
namespace Daxen {

class FacePackageSettings : public EffectSettingsOneInputReflection<SettingsEffectFacePackage, FacePackageSettings> {
public:
    KELVOR_SP_ALIASES(FacePackageSettings);
    using EffectSettingsOneInputReflection<SettingsEffectFacePackage, FacePackageSettings>::EffectSettingsOneInputReflection;
};

} // namespace Daxen
} // namespace Kelvor
