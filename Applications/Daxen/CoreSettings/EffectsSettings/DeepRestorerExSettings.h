// DeepRestorerExSettings: the effect settings of the extended deep restorer; the reflected
// overlaps and the crop rectangle beside them. The model path is never stored.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT DeepRestorerExSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectDeepRestorerEx, DeepRestorerExSettings> {
public:
    KELVOR_SP_ALIASES(DeepRestorerExSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectDeepRestorerEx,
                                 DeepRestorerExSettings>::EffectSettingsOneInput;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing; the rectangle is read from (0, 0, 0, 0), so an absent side is 0.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
