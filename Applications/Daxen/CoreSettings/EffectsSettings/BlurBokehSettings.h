// BlurBokehSettings: the effect settings of the bokeh blur; the first text of its image source
// under "Bokeh" and the reflected parameters. The text stays data: nothing here opens it.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT BlurBokehSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectBlurBokeh, BlurBokehSettings> {
public:
    KELVOR_SP_ALIASES(BlurBokehSettings);
    using EffectSettingsOneInput<Proc::SettingsEffectBlurBokeh,
                                 BlurBokehSettings>::EffectSettingsOneInput;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing; the image source becomes one of kind 2 with the stored text (empty when
    // absent) and an empty second text.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
