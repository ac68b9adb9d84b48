// FacePackageSettings: the effect settings of a face package, one nested effect per face. Its
// stored form holds the current index and, per item, the face layout and the effect object.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT FacePackageSettings
    : public EffectSettingsOneInputReflection<SettingsEffectFacePackage, FacePackageSettings> {
public:
    KELVOR_SP_ALIASES(FacePackageSettings);
    using EffectSettingsOneInputReflection<SettingsEffectFacePackage,
                                           FacePackageSettings>::EffectSettingsOneInputReflection;

    // "CURRENT_INDEX" (low 32 bits) and the array "FACE_EFFECTS", one element per item with the
    // child "FACE" and, unless the effect is null, the object "keyEffectItem".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // All or nothing. An element without "FACE" holds a default face, one without
    // "keyEffectItem" a null effect. A current index that is not below the item count of a
    // non-empty package, or an unknown effect class, is a DaxenException.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor
