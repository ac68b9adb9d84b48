/*
 * Adds the two offsets of the clone stamp to the stored form of the brush settings it derives
 * from.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string OFFSET_X = "cloneOffsetX";
const std::string OFFSET_Y = "cloneOffsetY";

} // namespace

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterClone, "typePaintPaintClone")

void SettingsPainterClone::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterSelBrushNonIndexed::WriteKeys(serializer);
    serializer->WriteInt(OFFSET_X, m_offsetX);
    serializer->WriteInt(OFFSET_Y, m_offsetY);
}

void SettingsPainterClone::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    // The base goes first, as in WriteKeys. Each offset is then read with its current value as the
    // fallback, which in a new object is 0.
    SettingsPainterSelBrushNonIndexed::ReadKeys(serializer);
    m_offsetX = ReadStoredInt(*serializer, OFFSET_X, m_offsetX);
    m_offsetY = ReadStoredInt(*serializer, OFFSET_Y, m_offsetY);
}

} // namespace Daxen
} // namespace Kelvor
