/*
 * Stores the colour and eraser flag of the smooth selection layer. WriteKeys and ReadKeys go
 * through the opacity layer, which handles the painter keys first, so the order is painter,
 * opacity, then colour and flag. The blender initializer starts from the provider's default and is
 * left out of both directions.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

// Packed blue, green, red, alpha: not the packing of the blender initializer's colour.
const std::string COLOR = "keyPainterSelSmoothColor";
const std::string IS_ERASER = "keyPainterSelSmoothIsEraser";

} // namespace

SettingsPainterSelSmooth::SettingsPainterSelSmooth()
    : ToolsId(IToolsId::NONE),
      m_blenderInitializer(Blender::IBlenderSettingsProvider::DefaultInitializer())
{
}

void SettingsPainterSelSmooth::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterSelBrushNonIndexed::WriteKeys(serializer);
    WriteOwnKeys(serializer);
}

void SettingsPainterSelSmooth::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterSelBrushNonIndexed::ReadKeys(serializer);
    ReadOwnKeys(serializer);
}

void SettingsPainterSelSmooth::WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const
{
    // The colour travels as one packed integer, so bgra here and FromBGRA in ReadOwnKeys must
    // change together or the channels would be swapped.
    serializer->WriteInt(COLOR, m_color.bgra());
    serializer->WriteBool(IS_ERASER, m_isEraser);
}

void SettingsPainterSelSmooth::ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer)
{
    // The current colour is packed to serve as the fallback, so an absent key unpacks to the same
    // colour.
    m_color = Proc::Color::FromBGRA(ReadStoredInt(*serializer, COLOR, m_color.bgra()));
    m_isEraser = serializer->ReadBool(IS_ERASER, m_isEraser);
}

// Neither class has key methods of its own, so a wand's record holds the same keys as a colour
// brush's.
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterColorBrush, "typePaintColorBrush")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterSelWand, "typePaintSelWand")

} // namespace Daxen
} // namespace Kelvor
