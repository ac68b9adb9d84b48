// CropSettings: the effect settings of SettingsEffectCrop, which keeps one rectangle of the
// picture; two crops in a row combine into one.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT CropSettings
    : public EffectSettingsOneInputReflection<Proc::SettingsEffectCrop, CropSettings> {
    using Layer = EffectSettingsOneInputReflection<Proc::SettingsEffectCrop, CropSettings>;

public:
    KELVOR_SP_ALIASES(CropSettings);
    using Layer::Add;
    using Layer::Layer;

    bool IsAdditive() const override { return true; }
    // Folds other, a crop of this crop's result, into this one, so that one crop of the
    // uncropped picture gives the same rectangle. A rectangle of other that does not lie
    // inside this one's size, or an offset beyond 32 bits, is a DaxenException and changes
    // nothing.
    void Add(const CropSettings& other) override;
};

} // namespace Daxen
} // namespace Kelvor
