// FlipSettings: the effect settings of SettingsEffectFlip, which mirrors the picture
// horizontally and or vertically; two flips in a row combine into one.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT FlipSettings
    : public EffectSettingsOneInputReflection<Proc::SettingsEffectFlip, FlipSettings> {
    using Layer = EffectSettingsOneInputReflection<Proc::SettingsEffectFlip, FlipSettings>;

public:
    KELVOR_SP_ALIASES(FlipSettings);
    using Layer::Add;
    using Layer::Layer;

    bool IsAdditive() const override { return true; }
    // Each direction ends up flipped when exactly one of the two flips it: equal flips cancel.
    void Add(const FlipSettings& other) override;
};

} // namespace Daxen
} // namespace Kelvor
