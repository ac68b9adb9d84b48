/*
 * Stores the base keys and then the face in a child node, replacing the reflected form inherited
 * from the base layer.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/AutoGlareRemoveSettings.h"

#include "Applications/Daxen/Interfaces/SerializerHelper.h"

namespace Kelvor {
namespace Daxen {

namespace {
const std::string FACE = "FACE";
} // namespace

void AutoGlareRemoveSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    CoreUtil::SerializerHelper::Serialize(serializer->CreateChild(FACE),
                                          GetTypedSettings().GetFace());
}

void AutoGlareRemoveSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    Proc::Face face;
    CoreUtil::SerializerHelper::Deserialize(serializer->GetChild(FACE), face);
    // Runs between reading the face and setting it, so a failure in either read leaves the old
    // face in place.
    EffectSettings::Deserialize(serializer);
    GetTypedSettings().SetFace(face);
}

} // namespace Daxen
} // namespace Kelvor
