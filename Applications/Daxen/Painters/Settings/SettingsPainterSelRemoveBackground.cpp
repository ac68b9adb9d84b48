/*
 * Stores the smooth-boundary value after the common painter keys and defines the class ids of the
 * four background-removal tools. The tools inherit both key methods from the common class, so
 * their records have the same keys.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string SMOOTH_BOUNDARY = "removeBackgroundSmoothBoundary";

} // namespace

SettingsPainterSelCommonRemoveBackground::SettingsPainterSelCommonRemoveBackground()
    : ToolsId(IToolsId::NONE)
{
}

void SettingsPainterSelCommonRemoveBackground::WriteKeys(
    const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainter::WriteKeys(serializer);
    serializer->WriteInt(SMOOTH_BOUNDARY, m_smoothBoundary);
}

void SettingsPainterSelCommonRemoveBackground::ReadKeys(
    const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainter::ReadKeys(serializer);
    // The current value is the fallback, so a record without the key changes nothing here; a new
    // object stays at 0.
    m_smoothBoundary = ReadStoredInt(*serializer, SMOOTH_BOUNDARY, m_smoothBoundary);
}

// A tool that gains a field of its own also needs overrides of WriteKeys and ReadKeys that call
// the common versions, or either the new field or the smooth boundary goes unstored.
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelBrushForegroundRemoveBackground,
                                         "typePaintSelBrushForeground")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelBrushBackgroundRemoveBackground,
                                         "typePaintSelBrushBackground")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelBrushRefineRemoveBackground,
                                         "typePaintSelBrushRefine")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelEraserRemoveBackground,
                                         "typePaintSelEraserBackground")

} // namespace Daxen
} // namespace Kelvor
