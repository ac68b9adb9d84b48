// ColorspaceConverterSettings: the effect settings of the pixel-format converter, stored under
// keys of its own: "HAS_ALPHA", the pad colour "R", "G", "B" and the list "FORMATS".
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT ColorspaceConverterSettings
    : public EffectSettingsOneInput<Proc::SettingsColorspaceConverter,
                                    ColorspaceConverterSettings> {
public:
    KELVOR_SP_ALIASES(ColorspaceConverterSettings);
    using EffectSettingsOneInput<Proc::SettingsColorspaceConverter,
                                 ColorspaceConverterSettings>::EffectSettingsOneInput;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing; an absent key keeps its value, colour bytes keep their low 8 bits. A
    // present "FORMATS" replaces the list: elements without "FORMAT" are skipped, a value that
    // is not a known pixel format is a DaxenException.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
