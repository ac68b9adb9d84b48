/*
 * Stores the brush opacity after the common painter keys. The work sits in WriteOwnKeys and
 * ReadOwnKeys, so that a class joining several layers can store the opacity without repeating the
 * painter keys.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelBrushNonIndexed.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string OPACITY = "keySettingsPainterBrushOpacity";

} // namespace

SettingsPainterSelBrushNonIndexed::SettingsPainterSelBrushNonIndexed() : ToolsId(IToolsId::NONE) {}

void SettingsPainterSelBrushNonIndexed::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override without end.
    SettingsPainter::WriteKeys(serializer);
    WriteOwnKeys(serializer);
}

void SettingsPainterSelBrushNonIndexed::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainter::ReadKeys(serializer);
    ReadOwnKeys(serializer);
}

void SettingsPainterSelBrushNonIndexed::WriteOwnKeys(
    const SP<Quessa::ISerializer>& serializer) const
{
    serializer->WriteInt(OPACITY, m_opacity);
}

void SettingsPainterSelBrushNonIndexed::ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer)
{
    // An absent key keeps the current opacity, which is 100 on a new object.
    m_opacity = ReadStoredInt(*serializer, OPACITY, m_opacity);
}

} // namespace Daxen
} // namespace Kelvor
