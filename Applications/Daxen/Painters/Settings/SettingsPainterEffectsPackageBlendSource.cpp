/*
 * Extends the effects-package settings with a mask mode and a blend value, and defines the
 * edge-removal settings, which start in a mask mode of their own. The two Create functions return
 * the concrete type, where CreateBase returns the interface.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string MASK_MODE = "keyPainterSettingsBlendSourceMaskMode";
const std::string BLEND_VALUE = "keyPainterSettingsBlendSourceValue";

} // namespace

DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEffectsPackageBlendSource,
                                         "typePaintEffectsPackageBlendSource")
DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(SettingsPainterEdgeRemove, "typePaintEdgeRemove")

SP<SettingsPainterEffectsPackageBlendSource> SettingsPainterEffectsPackageBlendSource::Create()
{
    return MakeSP<SettingsPainterEffectsPackageBlendSource>();
}

void SettingsPainterEffectsPackageBlendSource::WriteKeys(
    const SP<Quessa::ISerializer>& serializer) const
{
    SettingsPainterEffectsPackage::WriteKeys(serializer);
    serializer->WriteInt(MASK_MODE, m_maskMode);
    serializer->WriteInt(BLEND_VALUE, m_blendValue);
}

void SettingsPainterEffectsPackageBlendSource::ReadKeys(
    const SP<const Quessa::ISerializer>& serializer)
{
    SettingsPainterEffectsPackage::ReadKeys(serializer);
    // The mask mode is read with MASK_MODE_UNUSED and MASK_MODE_REQUIRED as its bounds, while the
    // blend value below is read without any.
    m_maskMode = ReadStoredInt<std::int32_t>(*serializer, MASK_MODE, m_maskMode, MASK_MODE_UNUSED,
                                             MASK_MODE_REQUIRED);
    m_blendValue = ReadStoredInt(*serializer, BLEND_VALUE, m_blendValue);
}

// Sets a starting value only. Clone goes through the copy constructor, which skips this body, so a
// copy keeps whatever mask mode its source has.
SettingsPainterEdgeRemove::SettingsPainterEdgeRemove() : ToolsId(IToolsId::NONE)
{
    SetMaskMode(MASK_MODE_WHEN_PRESENT);
}

SP<SettingsPainterEdgeRemove> SettingsPainterEdgeRemove::Create()
{
    return MakeSP<SettingsPainterEdgeRemove>();
}

} // namespace Daxen
} // namespace Kelvor
