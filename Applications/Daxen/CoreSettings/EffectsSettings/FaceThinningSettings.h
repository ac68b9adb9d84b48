// FaceThinningSettings: the effect settings of face thinning; the reflected strength and the
// face outline as the contour layout under "FACE_OUTLINE".
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT FaceThinningSettings
    : public EffectSettingsOneInputReflection<Proc::SettingsEffectFaceThinning,
                                              FaceThinningSettings> {
public:
    KELVOR_SP_ALIASES(FaceThinningSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectFaceThinning,
                                           FaceThinningSettings>::EffectSettingsOneInputReflection;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing; an absent "FACE_OUTLINE" gives an empty outline.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
