#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"

#include "Applications/Daxen/CoreUtil/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string CURRENT_INDEX = "keyPainterFaceSettingsCurrentIndex";

} // namespace

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterFace, "typePaintFace")

SP<SettingsPainterFace> SettingsPainterFace::Create() { return MakeSP<SettingsPainterFace>(); }

void SettingsPainterFace::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterEffectsPackage::WriteKeys(serializer);
    serializer->WriteInt(CURRENT_INDEX, static_cast<std::uint32_t>(m_currentIndex));
}

void SettingsPainterFace::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterEffectsPackage::ReadKeys(serializer);
    if (serializer->HasKey(CURRENT_INDEX))
        m_currentIndex = CoreUtil::ReadStoredInt<std::uint32_t>(*serializer, CURRENT_INDEX, 0);
}

} // namespace Daxen
} // namespace Kelvor
