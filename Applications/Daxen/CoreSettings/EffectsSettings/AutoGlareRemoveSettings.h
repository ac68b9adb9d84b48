// AutoGlareRemoveSettings: the effect settings of glare removal; its face in the face layout
// under "FACE". It has no reflected parameters.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT AutoGlareRemoveSettings
    : public EffectSettingsOneInputReflection<Proc::SettingsEffectAutoGlareRemove,
                                              AutoGlareRemoveSettings> {
public:
    KELVOR_SP_ALIASES(AutoGlareRemoveSettings);
    using EffectSettingsOneInputReflection<
        Proc::SettingsEffectAutoGlareRemove,
        AutoGlareRemoveSettings>::EffectSettingsOneInputReflection;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing; an absent "FACE" gives the default face.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
