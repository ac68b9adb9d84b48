// SketchSettings: the effect settings of SettingsEffectSketch.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT SketchSettings
    : public EffectSettingsOneInputReflection<Proc::SettingsEffectSketch, SketchSettings> {
public:
    KELVOR_SP_ALIASES(SketchSettings);
    using EffectSettingsOneInputReflection<Proc::SettingsEffectSketch,
                                           SketchSettings>::EffectSettingsOneInputReflection;

    // The base keys, "Color", then the noise, motion and charcoal stages as children; the
    // compose stage and the motion's tag and trace are not stored.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Each missing key keeps its value; the motion's trace stays as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
