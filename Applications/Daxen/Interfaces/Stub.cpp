/*
 * Holds the texts behind the engine's shared names, as std::string constants built when the
 * library loads: effect settings names, keys for blender mask settings, keys for the fields of
 * records, and tool names. There is no logic here; other code reaches the texts through the static
 * members declared in the included headers. The words at the top can be named only in this source
 * file, and some members further down copy them, so position in the list matters. String
 * comparison is exact, so a changed letter or case makes a different name.
 */
#include "Applications/Daxen/Interfaces/Stub.h"

#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

// The definitions below are built in the order they stand: see the load-time rule in Stub.h.
// Shared words come first because several public constants are copies of them.

namespace Kelvor {
namespace Daxen {

namespace {

// A member that copies one of these words gets a std::string of its own, so equal names must be
// compared by value, not by address. Moving a word below a member that copies it would make that
// member copy a string not yet constructed.
const std::string G_ADJUST = "ADJUST";
const std::string G_ALBUM = "ALBUM";
const std::string G_AUTO = "AUTO";
const std::string G_BORDER = "BORDER";
const std::string G_BRUSH = "BRUSH";
const std::string G_COLLAGE = "COLLAGE";
const std::string G_COLOUR = "COLOUR";
const std::string G_COPYPASTE = "COPYPASTE";
const std::string G_CROP = "CROP";
const std::string G_DATE = "DATE";
const std::string G_DELETE = "DELETE";
const std::string G_FRAME = "FRAME";
const std::string G_MANUAL = "MANUAL";
// Mixed case, unlike the other words of this block, because it becomes a record key
// (RenderingTypeRectangleInfo::RADIUS) and not a tool name.
const std::string G_RADIUS = "Radius";
const std::string G_RESIZE = "RESIZE";
const std::string G_ROTATE = "ROTATE";
const std::string G_TEXT = "TEXT";
} // namespace


const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_NONE = "";
// The package names share the prefix valEffectSettingsPackageName, but the ending can't be worked
// out by rule from the member name: AUTO_ENHANCE gives AutoEnhance, while COPYPASTE gives
// CopyPaste and TILTSHIFT gives TiltShift, with a capital where the member has no underscore. Use
// the constant instead of building the text.
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_ADJUST = "valEffectSettingsPackageNameAdjust";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_ENHANCE = "valEffectSettingsPackageNameAutoEnhance";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_RESTORER = "valEffectSettingsPackageNameAutoRestorer";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE = "valEffectSettingsPackageNameCopyPaste";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_DENOISE = "valEffectSettingsPackageNameDeepDenoise";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE = "valEffectSettingsPackageNameDeepEnhance";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DENOISE = "valEffectSettingsPackageNameDenoise";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_EFFECTS = "valEffectSettingsPackageNameEffects";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_NOIR = "valEffectSettingsPackageNameNoir";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_REMOVE_BACKGROUND = "valEffectSettingsPackageNameRemoveBackground";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET = "valEffectSettingsPackageNameReset";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RETOUCH = "valEffectSettingsPackageNameRetouch";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_ROTATE = "valEffectSettingsPackageNameRotate";
// One package name stands against five tool names in ToolsName, TILTSHIFT_BIGAIM to
// TILTSHIFT_CUSTOM, and a package such as Reset has no tool name of the same word. Going from one
// list to the other therefore takes an explicit mapping, not a change of spelling.
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_TILTSHIFT = "valEffectSettingsPackageNameTiltShift";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_WHITE_BALANCE = "valEffectSettingsPackageNameWhiteBalance";
// Has a prefix of its own, valCustomFrameSettingsName, so a test for the package prefix above does
// not match it.
const std::string IDaxenDrawer::VAL_CUSTOM_FRAME_SETTINGS_NAME_COLLAGE = "valCustomFrameSettingsNameCollage";

// Not interchangeable with the other names built on the same word: the package name ends in
// Effects and the tool name is EFFECTS, while this key is keyEffectsCollection.
const std::string IEffectSettings::EFFECTS = "keyEffectsCollection";
const std::string IEffectSettings::EFFECT = "keyEffectItem";
const std::string IEffectSettings::HELPER_SETTINGS = "tagEffectSettingsHelper";
const std::string IEffectSettings::IMPL_NAME = "implName";

// These are static members with external linkage, unlike the G_ words at the top, whose prefix
// they share. The long text prefix keeps them distinct from the record keys below, such as Color
// and Opacity.
const std::string Stub::G_MASK_TYPE = "keyBlenderSettingsMaskType";
const std::string Stub::G_MASK_COLOR = "keyBlenderSettingsMaskColor";
const std::string Stub::G_MASK_OPACITY = "keyBlenderSettingsMaskOpacity";
const std::string Stub::G_MASK_RANGE_MIN = "keyBlenderSettingsMaskRangeMin";
const std::string Stub::G_MASK_RANGE_MAX = "keyBlenderSettingsMaskRangeMax";
// The text has an R before HonestAlpha that the member name lacks; code that looks the setting up
// by a literal has to match the text as it stands.
const std::string Stub::G_MASK_HONEST_ALPHA = "keyBlenderSettingsMaskRHonestAlpha";

const std::string SerializeNames::Common::INFO = "Info";

// The key is ToolName here and InfoTypeBaseToolName in InfoTypeBase, so one record can hold both
// without either replacing the other.
const std::string SerializeNames::ToolsId::TOOL_NAME = "ToolName";
const std::string SerializeNames::ToolsId::PRESERVE_TOOL_ID = "PreserveToolId";

// From Info above to ImageScale below no two record keys have the same text, even across groups,
// so fields of several groups can lie in one flat record. A new key has to keep this up: a second
// Index, for example, would make two fields share one entry there.
const std::string SerializeNames::InfoTypeBase::INDEX = "Index";
const std::string SerializeNames::InfoTypeBase::VISIBLE = "Visible";
const std::string SerializeNames::InfoTypeBase::SAVED = "Saved";
const std::string SerializeNames::InfoTypeBase::PRESET_ID = "PresetID";
const std::string SerializeNames::InfoTypeBase::ZVALUE = "ZValue";
const std::string SerializeNames::InfoTypeBase::CHANGE_TYPE = "ChangeType";
const std::string SerializeNames::InfoTypeBase::INFO_TYPE_BASE_TOOL_NAME = "InfoTypeBaseToolName";

const std::string SerializeNames::PositionType::ALIGNMENT_H = "AlignmentH";
const std::string SerializeNames::PositionType::ALIGNMENT_V = "AlignmentV";
const std::string SerializeNames::PositionType::POSITION_X = "PositionX";
const std::string SerializeNames::PositionType::POSITION_Y = "PositionY";
const std::string SerializeNames::PositionType::ROTATION_ANGLE = "RotationAngle";
// The text does not follow the member name: it is PositionDefault, with the group's word in it,
// and not IsDefault.
const std::string SerializeNames::PositionType::IS_DEFAULT = "PositionDefault";

const std::string SerializeNames::RenderingTypeBase::COLOR = "Color";
const std::string SerializeNames::RenderingTypeBase::HEIGHT = "Height";
const std::string SerializeNames::RenderingTypeBase::OUTLINE_COLOR = "OutlineColor";
const std::string SerializeNames::RenderingTypeBase::PROJECTION = "Projection";
const std::string SerializeNames::RenderingTypeBase::PROJECTION_FACTOR = "ProjectionFactor";
const std::string SerializeNames::RenderingTypeBase::SCALE = "Scale";
const std::string SerializeNames::RenderingTypeBase::SHEAR = "Shear";
const std::string SerializeNames::RenderingTypeBase::VALUE = "Value";
const std::string SerializeNames::RenderingTypeBase::WIDTH = "Width";

const std::string SerializeNames::RenderingTypeLineBase::THICKNESS = "Thickness";
const std::string SerializeNames::RenderingTypeLineBase::OUTLINE_THICKNESS = "OutlineThickness";
const std::string SerializeNames::RenderingTypeLineBase::STYLE = "Style";

const std::string SerializeNames::RenderingTypeLineInfo::LENGTH = "Length";

const std::string SerializeNames::RenderingTypeArrowInfo::ARROW_TYPE_HEAD = "ArrowTypeHead";
const std::string SerializeNames::RenderingTypeArrowInfo::ARROW_TYPE_TAIL = "ArrowTypeTail";

const std::string SerializeNames::RenderingTypeArrowShapedInfo::ARROW_SHAPE = "ArrowShape";

// The key is Radius, copied from the shared word, while the pixmap group's member of the same name
// is RoundingRadius. Passing the wrong group's RADIUS still compiles but addresses another key.
const std::string SerializeNames::RenderingTypeRectangleInfo::RADIUS = G_RADIUS;

const std::string SerializeNames::RenderingTypeTextInfo::BACKGROUND_COLOR = "BackgroundColor";
const std::string SerializeNames::RenderingTypeTextInfo::BORDER_COLOR = "BorderColor";
const std::string SerializeNames::RenderingTypeTextInfo::BORDER_SIZE = "BorderSize";
const std::string SerializeNames::RenderingTypeTextInfo::DEFORMATION = "Deformation";
const std::string SerializeNames::RenderingTypeTextInfo::DEFORMATION_STRENGTH = "DeformationStrength";
const std::string SerializeNames::RenderingTypeTextInfo::DIRECTION = "Direction";
const std::string SerializeNames::RenderingTypeTextInfo::FONT = "Font";
const std::string SerializeNames::RenderingTypeTextInfo::FONT_EFFECTS = "FontEffects";
const std::string SerializeNames::RenderingTypeTextInfo::FONT_SIZE = "FontSize";
const std::string SerializeNames::RenderingTypeTextInfo::OUTLINE_DASH_PATTERN = "OutlineDashPattern";
const std::string SerializeNames::RenderingTypeTextInfo::OUTLINE_SIZE = "OutlineSize";
const std::string SerializeNames::RenderingTypeTextInfo::OUTLINE_STYLE = "OutlineStyle";
// Differs from the tool name TEXT by case alone, so a comparison that ignored case would confuse
// the field with the tool.
const std::string SerializeNames::RenderingTypeTextInfo::TEXT = "Text";
const std::string SerializeNames::RenderingTypeTextInfo::TEXT_ALIGNMENT = "TextAlignment";

// The member is spelled AJUST and the text Adjust, so tracing this field through the code takes a
// search for both spellings.
const std::string SerializeNames::RenderingTypeBalloonInfo::AJUST_SIZE_BY_TEXT = "AdjustSizeByText";

const std::string SerializeNames::RenderingTypePixmapInfo::OPACITY = "Opacity";
const std::string SerializeNames::RenderingTypePixmapInfo::RADIUS = "RoundingRadius";
const std::string SerializeNames::RenderingTypePixmapInfo::ROUNDING_ENABLED = "RoundingEnabled";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW = "Shadow";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW_COLOR = "ShadowColor";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW_INTENSITY = "ShadowIntensity";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW_OFFSET_X = "ShadowOffsetX";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW_OFFSET_Y = "ShadowOffsetY";

const std::string SerializeNames::RenderingTypeForegroundInfo::SMOOTH = "Smooth";
const std::string SerializeNames::RenderingTypeForegroundInfo::MORPH = "Morph";
const std::string SerializeNames::RenderingTypeForegroundInfo::ADAPT = "Adapt";
const std::string SerializeNames::RenderingTypeForegroundInfo::IN_USE = "InUse";

const std::string SerializeNames::RenderingTypeLassoInfo::LASSO_IS_MINUS = "LassoIsMinus";
const std::string SerializeNames::RenderingTypeLassoInfo::ACTIVE_LASSO = "ActiveLasso";
const std::string SerializeNames::RenderingTypeLassoInfo::ACTIVE_POINT = "ActivePoint";
const std::string SerializeNames::RenderingTypeLassoInfo::POINTS = "Points";
const std::string SerializeNames::RenderingTypeLassoInfo::LASSO_ITEMS = "LassoItems";
const std::string SerializeNames::RenderingTypeLassoInfo::IS_BUTTON = "IsButton";

const std::string SerializeNames::RenderingTypeGroupInfo::ITEMS = "Items";
const std::string SerializeNames::RenderingTypeGroupInfo::ITEM = "Item";

// The group's word is in the text but not in the member name: SHAPE is BorderShape here and
// CollageShape in the collage group.
const std::string SerializeNames::RenderingTypeBorderInfo::SHAPE = "BorderShape";
const std::string SerializeNames::RenderingTypeBorderInfo::WIDTH_EXTRA = "WidthExtra";

const std::string SerializeNames::RenderingTypeCollageInfo::CELLS = "Cells";
const std::string SerializeNames::RenderingTypeCollageInfo::CELL_WIDTH = "CellWidth";
const std::string SerializeNames::RenderingTypeCollageInfo::COLS = "Cols";
const std::string SerializeNames::RenderingTypeCollageInfo::ROWS = "Rows";
const std::string SerializeNames::RenderingTypeCollageInfo::SHAPE = "CollageShape";

const std::string SerializeNames::RenderingTypeTranscalableImageInfo::CENTER_POINT = "ImageCenterPoint";
// INDEX and SCALE take the prefix Image because InfoTypeBase::INDEX and RenderingTypeBase::SCALE
// already use the bare words Index and Scale.
const std::string SerializeNames::RenderingTypeTranscalableImageInfo::INDEX = "ImageIndex";
const std::string SerializeNames::RenderingTypeTranscalableImageInfo::SCALE = "ImageScale";

// In this group each text equals its member's own name and no text occurs twice, so the text alone
// tells which name is meant. A new entry has to keep both rules, since a repeated text would make
// two tools indistinguishable in a lookup by name.
const std::string SerializeNames::ToolsName::NONE = "NONE";
const std::string SerializeNames::ToolsName::ADJUST = G_ADJUST;
const std::string SerializeNames::ToolsName::AUTO_RESTORER = "AUTO_RESTORER";
const std::string SerializeNames::ToolsName::EFFECTS = "EFFECTS";
const std::string SerializeNames::ToolsName::ROTATE = G_ROTATE;
const std::string SerializeNames::ToolsName::CROP = G_CROP;
const std::string SerializeNames::ToolsName::COPYPASTE = G_COPYPASTE;
const std::string SerializeNames::ToolsName::RESIZE = G_RESIZE;
const std::string SerializeNames::ToolsName::OBJECT_ERASE = "OBJECT_ERASE";
const std::string SerializeNames::ToolsName::BACKGROUND_ERASE = "BACKGROUND_ERASE";
const std::string SerializeNames::ToolsName::TILTSHIFT_BIGAIM = "TILTSHIFT_BIGAIM";
const std::string SerializeNames::ToolsName::TILTSHIFT_SMALLAIM = "TILTSHIFT_SMALLAIM";
const std::string SerializeNames::ToolsName::TILTSHIFT_HORIZONTAL = "TILTSHIFT_HORIZONTAL";
const std::string SerializeNames::ToolsName::TILTSHIFT_VERTICAL = "TILTSHIFT_VERTICAL";
const std::string SerializeNames::ToolsName::TILTSHIFT_CUSTOM = "TILTSHIFT_CUSTOM";
const std::string SerializeNames::ToolsName::TEXT = G_TEXT;
const std::string SerializeNames::ToolsName::DENOISE = "DENOISE";
const std::string SerializeNames::ToolsName::NOIR = "NOIR";
const std::string SerializeNames::ToolsName::SHAPE_ARROW = "SHAPE_ARROW";
const std::string SerializeNames::ToolsName::SHAPE_LINE = "SHAPE_LINE";
const std::string SerializeNames::ToolsName::SHAPE_MARKER = "SHAPE_MARKER";
const std::string SerializeNames::ToolsName::SHAPE_FRAME = "SHAPE_FRAME";
const std::string SerializeNames::ToolsName::SCIENCE = "SCIENCE";
const std::string SerializeNames::ToolsName::RETOUCH = "RETOUCH";
// BRUSH, BORDER and COLLAGE are copies again: G_BRUSH is built as "BRUSH" near the top, and this
// line then copies the finished string. Defined in another source file, the word might not be
// built yet at this point.
const std::string SerializeNames::ToolsName::BRUSH = G_BRUSH;
const std::string SerializeNames::ToolsName::BORDER = G_BORDER;
const std::string SerializeNames::ToolsName::COLLAGE = G_COLLAGE;
const std::string SerializeNames::ToolsName::QW_SYSTEM_BACKUP_RESTORE = "QW_SYSTEM_BACKUP_RESTORE";
const std::string SerializeNames::ToolsName::STUB = "STUB";

} // namespace Daxen
} // namespace Kelvor
