// The stored keys and names whose spelling differs from what their constant's name suggests.
#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/Foundation/Blender/MaskKeys.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

#include <gtest/gtest.h>

using namespace Kelvor::Daxen;

// The right-hand texts are written out by hand, so changing the value of a constant fails here
// even if all code uses it consistently. That matters for keys in stored data, which would no
// longer be found under a new spelling. Two constants may share a name and still differ: RADIUS is
// "RoundingRadius" for a pixmap and "Radius" for a rectangle.
TEST(InterfaceConstants, OddSpellingsAreKept)
{
    struct Case {
        // Bound to the constant itself without a copy; the comparison below is by text.
        const std::string& constant;
        const char* stored;
    };
    const Case cases[] = {
        {SerializeNames::RenderingTypeBalloonInfo::AJUST_SIZE_BY_TEXT, "AdjustSizeByText"},
        {SerializeNames::PositionType::IS_DEFAULT, "PositionDefault"},
        {SerializeNames::RenderingTypePixmapInfo::RADIUS, "RoundingRadius"},
        {SerializeNames::RenderingTypeRectangleInfo::RADIUS, "Radius"},
        {SerializeNames::RenderingTypeBorderInfo::SHAPE, "BorderShape"},
        {SerializeNames::RenderingTypeCollageInfo::SHAPE, "CollageShape"},
        {SerializeNames::RenderingTypeTranscalableImageInfo::CENTER_POINT, "ImageCenterPoint"},
        {SerializeNames::InfoTypeBase::PRESET_ID, "PresetID"},
        {SerializeNames::ToolsName::QW_SYSTEM_BACKUP_RESTORE, "QW_SYSTEM_BACKUP_RESTORE"},
        {Stub::G_MASK_HONEST_ALPHA, "keyBlenderSettingsMaskRHonestAlpha"},
        {IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_NONE, ""},
        {IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE,
         "valEffectSettingsPackageNameCopyPaste"},
        {IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_TILTSHIFT,
         "valEffectSettingsPackageNameTiltShift"},
        {Settings::OPEN_DIR, "OpenDirectory"},
        {Settings::SAVE_PROPERTY_EXTENTION, ".json"},
        {Settings::ID, "ID"},
        {Settings::ID_LIST, "IdList"},
        {Settings::OPEN_COPYPASTE, "OpenCopyPaste"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.constant, c.stored);
}

// Checks that the text of each listed tool constant is exactly its identifier. The list is kept by
// hand, so a new tool name is checked only once it is added here.
TEST(InterfaceConstants, ToolNamesEqualTheirOwnNames)
{
    namespace Tools = SerializeNames::ToolsName;
// Builds a row from one word, so the constant and its expected text cannot drift apart: TOOL(CROP)
// becomes Tools::CROP paired with "CROP".
#define TOOL(name)                                                                                 \
    {                                                                                              \
        Tools::name, #name                                                                         \
    }
    // The first member is a reference, so the rows point at the constants and copy no strings.
    const std::pair<const std::string&, const char*> names[] = {
        TOOL(NONE),
        TOOL(ADJUST),
        TOOL(AUTO_RESTORER),
        TOOL(EFFECTS),
        TOOL(ROTATE),
        TOOL(CROP),
        TOOL(COPYPASTE),
        TOOL(RESIZE),
        TOOL(OBJECT_ERASE),
        TOOL(BACKGROUND_ERASE),
        TOOL(TILTSHIFT_BIGAIM),
        TOOL(TILTSHIFT_SMALLAIM),
        TOOL(TILTSHIFT_HORIZONTAL),
        TOOL(TILTSHIFT_VERTICAL),
        TOOL(TILTSHIFT_CUSTOM),
        TOOL(TEXT),
        TOOL(DENOISE),
        TOOL(NOIR),
        TOOL(SHAPE_ARROW),
        TOOL(SHAPE_LINE),
        TOOL(SHAPE_MARKER),
        TOOL(SHAPE_FRAME),
        TOOL(SCIENCE),
        TOOL(RETOUCH),
        TOOL(BRUSH),
        TOOL(BORDER),
        TOOL(COLLAGE),
        TOOL(QW_SYSTEM_BACKUP_RESTORE),
        TOOL(STUB),
    };
#undef TOOL
    for (const auto& [constant, name] : names)
        EXPECT_EQ(constant, name);
}

// The two classes hold equal texts in separate objects. Changing only one of them breaks the
// equality, and making one an alias of the other breaks the address check.
TEST(InterfaceConstants, SharedValuesAreSeparateConstants)
{
    EXPECT_EQ(Settings::WIDTH, SerializeNames::RenderingTypeBase::WIDTH);
    // Compares addresses, not texts.
    EXPECT_NE(&Settings::WIDTH, &SerializeNames::RenderingTypeBase::WIDTH);
    EXPECT_EQ(Settings::HEIGHT, SerializeNames::RenderingTypeBase::HEIGHT);
    EXPECT_NE(&Settings::HEIGHT, &SerializeNames::RenderingTypeBase::HEIGHT);
}
