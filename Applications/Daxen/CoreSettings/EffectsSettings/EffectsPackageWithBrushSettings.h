// EffectsPackageWithBrushSettings: the effect settings of SettingsEffectMaskBlender, with the
// package's stored form.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT EffectsPackageWithBrushSettings
    : public EffectSettingsOneInput<SettingsEffectMaskBlender, EffectsPackageWithBrushSettings> {
public:
    KELVOR_SP_ALIASES(EffectsPackageWithBrushSettings);
    using EffectSettingsOneInput<SettingsEffectMaskBlender,
                                 EffectsPackageWithBrushSettings>::EffectSettingsOneInput;

    bool IsEmpty() const override { return GetTypedSettings().IsEmpty(); }
    // The base keys, the mask as a child, the five scalars, then both effect lists; null
    // entries are not written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing scalar keys keep their values; a missing effect array empties its list. An
    // unknown effect class is a DaxenException: the list being read and any later one keep
    // their previous contents.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
