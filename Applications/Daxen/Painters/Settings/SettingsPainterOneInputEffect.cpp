/*
 * Gives the seven tools their class ids and starting eraser flags, and stores the rectangle's
 * corner radius. The template base in the header does the layered reading and writing, and only
 * the rectangle extends it with a key of its own. Keys are read into an object already
 * constructed, so a stored eraser flag replaces the one set by the constructor.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectBrush,
                                         "typePaintEffectsPackageBrush")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectEraser,
                                         "typePaintEffectsPackageEraser")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectLasso,
                                         "typePaintEffectsPackageLasso")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectPolygon,
                                         "typePaintEffectsPackagePolygon")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectRectangle,
                                         "typePaintEffectsPackageRectangle")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectStub,
                                         "typePaintEffectsPackageStub")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterOneInputEffectWand,
                                         "typePaintEffectsPackageWand")

const std::string SettingsPainterOneInputEffectRectangle::RADIUS = "Radius";

SettingsPainterOneInputEffectBrush::SettingsPainterOneInputEffectBrush() : ToolsId(IToolsId::NONE)
{
    // The selection layer already starts with false, so this states the brush's choice without
    // changing the value.
    SetIsEraser(false);
}

SettingsPainterOneInputEffectEraser::SettingsPainterOneInputEffectEraser() : ToolsId(IToolsId::NONE)
{
    // The one constructor here that changes the layer's default. The flag is private to the
    // selection layer, so it goes through the setter once the bases have been built.
    SetIsEraser(true);
}

SettingsPainterOneInputEffectLasso::SettingsPainterOneInputEffectLasso() : ToolsId(IToolsId::NONE)
{
    SetIsEraser(false);
}

SettingsPainterOneInputEffectPolygon::SettingsPainterOneInputEffectPolygon()
    : ToolsId(IToolsId::NONE)
{
    SetIsEraser(false);
}

SettingsPainterOneInputEffectRectangle::SettingsPainterOneInputEffectRectangle()
    : ToolsId(IToolsId::NONE)
{
    SetIsEraser(false);
}

SettingsPainterOneInputEffectWand::SettingsPainterOneInputEffectWand() : ToolsId(IToolsId::NONE)
{
    // The wand layer derives from the same smooth selection layer, so this is the same flag the
    // other tools set.
    SetIsEraser(false);
}

void SettingsPainterOneInputEffectRectangle::WriteKeys(
    const SP<Quessa::ISerializer>& serializer) const
{
    // The base call writes the painter, package and selection keys; without it the record would
    // hold the radius alone.
    SettingsPainterOneInputEffectT::WriteKeys(serializer);
    serializer->WriteInt(RADIUS, m_radius);
}

void SettingsPainterOneInputEffectRectangle::ReadKeys(
    const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterOneInputEffectT::ReadKeys(serializer);
    // Records without the key keep the current radius, which is 0 on a new object.
    m_radius = ReadStoredInt(*serializer, RADIUS, m_radius);
}

} // namespace Daxen
} // namespace Kelvor
