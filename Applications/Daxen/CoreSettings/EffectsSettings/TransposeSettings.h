// TransposeSettings: the effect settings of SettingsEffectTranspose, which turns the picture by
// quarter turns; two transposes in a row combine into one, and the turns are stored as an angle.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT TransposeSettings
    : public EffectSettingsOneInput<Proc::SettingsEffectTranspose, TransposeSettings> {
    using Layer = EffectSettingsOneInput<Proc::SettingsEffectTranspose, TransposeSettings>;

public:
    KELVOR_SP_ALIASES(TransposeSettings);
    using Layer::Add;
    using Layer::Layer;

    bool IsAdditive() const override { return true; }
    // Advances this object by other's quarter turns; a count of 0 or less adds nothing.
    void Add(const TransposeSettings& other) override;

    // The base keys, then the turns as an angle in degrees (0, 90, 180 or 270).
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // The stored angle replaces the turns held (it does not add to them): whole quarter turns
    // of it, none for an angle below 90. An absent angle keeps the turns; an angle beyond 32
    // bits is a DaxenException and leaves the object as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
