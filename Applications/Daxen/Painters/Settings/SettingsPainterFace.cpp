/*
 * Stores the detected faces and the index of the current one after the package keys. Reading takes
 * the index first and the faces second, and compares them only when both are in place. The
 * other-faces effect takes no part in either direction.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string CURRENT_INDEX = "keyPainterFaceSettingsCurrentIndex";
const std::string FACES = "keyPainterFaceSettingsFaces";

} // namespace

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterFace, "typePaintFace")

SP<SettingsPainterFace> SettingsPainterFace::Create()
{
    return MakeSP<SettingsPainterFace>();
}

void SettingsPainterFace::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterEffectsPackage::WriteKeys(serializer);
    // An index of 4294967297 is written as 1, because the cast drops everything above the low 32
    // bits.
    serializer->WriteInt(CURRENT_INDEX, static_cast<std::uint32_t>(m_currentIndex));
    const SP<Quessa::ISerializerArray> faces = serializer->CreateArray(FACES);
    for (const Proc::Face& face : m_faces)
        CoreUtil::SerializerHelper::Serialize(faces->AddItem(), face);
}

// With three stored faces the indexes 0 to 2 are accepted and 3 throws; with an empty list the
// check is skipped and whatever index was read stays.
void SettingsPainterFace::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterEffectsPackage::ReadKeys(serializer);
    // The guard keeps the current index when the key is absent. The index has 64 bits and the
    // reader 32, so it could not serve as the fallback without losing its high bits.
    if (serializer->HasKey(CURRENT_INDEX))
        m_currentIndex = ReadStoredInt<std::uint32_t>(*serializer, CURRENT_INDEX, 0);
    // Cleared before the array is looked up, so a record without one leaves no faces, whereas a
    // missing index keeps the old index.
    m_faces.clear();
    if (const SP<const Quessa::ISerializerArray> stored = serializer->GetArray(FACES)) {
        m_faces.reserve(stored->GetCount());
        for (std::size_t i = 0; i < stored->GetCount(); ++i) {
            Proc::Face face;
            CoreUtil::SerializerHelper::Deserialize(stored->GetItem(i), face);
            m_faces.push_back(face);
        }
    }
    // Deserialize reads into a copy, so refusing here leaves the object as it was.
    if (!m_faces.empty() && m_currentIndex >= m_faces.size())
        DAXEN_THROW(DaxenException("Stored \"" + CURRENT_INDEX + "\" " +
                                   std::to_string(m_currentIndex) + " is not below the " +
                                   std::to_string(m_faces.size()) + " stored faces"));
}

} // namespace Daxen
} // namespace Kelvor
