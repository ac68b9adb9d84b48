/*
 * Stores a complete set of core settings as one nested object after the brush's own keys, for both
 * the blending and the erasing tool.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string CORE_SETTINGS = "keySettingsCore";

} // namespace

// The most-derived class constructs the virtual base ToolsId, so this initializer is ignored when
// one of the two tools is built.
SettingsPainterEffectBlenderBase::SettingsPainterEffectBlenderBase() : ToolsId(IToolsId::NONE) {}

void SettingsPainterEffectBlenderBase::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterSelBrushNonIndexed::WriteKeys(serializer);
    serializer->WriteObject(CORE_SETTINGS, m_coreSettings);
}

// SettingsPainter::Deserialize reads into a clone, so a failure here leaves the object whole.
void SettingsPainterEffectBlenderBase::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterSelBrushNonIndexed::ReadKeys(serializer);
    serializer->ReadObject(CORE_SETTINGS, m_coreSettings);
}

// Neither tool overrides the key methods, so their records hold the same keys and only the class
// id tells them apart.
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectBlenderWithBrush,
                                         "typePaintEffectBlenderWithBrush")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectBlenderWithErase,
                                         "typePaintEffectBlenderWithErase")

} // namespace Daxen
} // namespace Kelvor
