// EyeExtendingSettings: the effect settings of eye extending; the reflected strength and both
// eyes in the eye layout as the two elements of "EYES".
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT EyeExtendingSettings
    : public EffectSettingsOneInputReflection<Proc::SettingsEffectEyeExtending,
                                              EyeExtendingSettings> {
public:
    KELVOR_SP_ALIASES(EyeExtendingSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectEyeExtending,
                                           EyeExtendingSettings>::EffectSettingsOneInputReflection;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing. Without "EYES" the eyes stay; otherwise elements 0 and 1 are the left and
    // right eye, an eye without an element becomes a default eye, further elements are ignored.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
