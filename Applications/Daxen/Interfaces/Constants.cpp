// The interface constants shared by the engine, its stored records and the host.
//
// Load-time rule: the public constants of this library are defined here (and in Settings.cpp)
// in one ordered list, so each is built after the ones it copies; a component's private key
// strings may live in its own source file, and the floor (Foundation/) defines its own plain
// literals. No source file may read an engine constant from its own static initialiser,
// because the order between source files is not fixed; tables that need engine constants
// (registries, lookup maps) are function-local statics, built on first use. Platform
// constants are safe to read at any time: the platform library is loaded, and its constants
// built, before this one.
#include "Applications/Daxen/Interfaces/Const.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

// The definitions below are built in the order they stand: see the load-time rule above.
// Shared words come first because several public constants are copies of them.

namespace Kelvor {
namespace Daxen {

// The order of the entries carries meaning, so a new format belongs at its rank and not simply at
// the end: PIX_FMT_RGB24 stands at index 0, PIX_FMT_BGRA at 1 and PIX_FMT_BGRX at 2. The extern
// declaration in Const.h gives this const object external linkage and lets it be defined here by
// its qualified name.
const std::vector<PixFmt> Const::CorePixelFormats = {PIX_FMT_RGB24, PIX_FMT_BGRA, PIX_FMT_BGRX};

namespace {

// These words have internal linkage, so other source files reach them only through the public
// constants copied from them below. Each copy is a separate string made at load time. The block
// has to stay above its users: a constant defined earlier would copy a string not yet constructed.
// Changing a word changes each constant copied from it; G_ADJUST, for example, feeds both
// NAME_EFFECT_ADJUST and ToolsName::ADJUST.
const std::string G_ADJUST = "ADJUST";
const std::string G_ALBUM = "ALBUM";
const std::string G_AUTO = "AUTO";
const std::string G_BORDER = "BORDER";
const std::string G_BRUSH = "BRUSH";
// Four public constants take this text: NAME_COLLAGE, NAME_SHAPE_COLLAGE, VAL_LAUNCH_MODE_COLLAGE
// and ToolsName::COLLAGE. An edit here therefore reaches two event names, a value and a tool name
// at once.
const std::string G_COLLAGE = "COLLAGE";
const std::string G_COLOUR = "COLOUR";
const std::string G_COPYPASTE = "COPYPASTE";
const std::string G_CROP = "CROP";
const std::string G_DATE = "DATE";
const std::string G_DELETE = "DELETE";
const std::string G_FRAME = "FRAME";
const std::string G_MANUAL = "MANUAL";
// Mixed case, unlike its neighbours: its one user is the key RenderingTypeRectangleInfo::RADIUS,
// and the keys of the rendering groups are written that way.
const std::string G_RADIUS = "Radius";
const std::string G_RESIZE = "RESIZE";
const std::string G_ROTATE = "ROTATE";
// Copied by NAME_TEXT, NAME_SHAPE_TEXT, VAL_RENAME_TYPE_TEXT and ToolsName::TEXT. The key
// RenderingTypeTextInfo::TEXT is a literal of its own, Text, and does not follow a change made
// here.
const std::string G_TEXT = "TEXT";
} // namespace

const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_NONE = "";
// From here to the white balance entry each text is valEffectSettingsPackageName plus the member's
// ending in camel case. The capitals cannot be worked out from the member name: COPYPASTE becomes
// CopyPaste and TILTSHIFT becomes TiltShift. Code that needs a package name should therefore use
// the constant and not build the text.
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_ADJUST =
    "valEffectSettingsPackageNameAdjust";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_ENHANCE =
    "valEffectSettingsPackageNameAutoEnhance";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_RESTORER =
    "valEffectSettingsPackageNameAutoRestorer";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE =
    "valEffectSettingsPackageNameCopyPaste";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_DENOISE =
    "valEffectSettingsPackageNameDeepDenoise";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE =
    "valEffectSettingsPackageNameDeepEnhance";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DENOISE =
    "valEffectSettingsPackageNameDenoise";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_EFFECTS =
    "valEffectSettingsPackageNameEffects";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_NOIR =
    "valEffectSettingsPackageNameNoir";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_REMOVE_BACKGROUND =
    "valEffectSettingsPackageNameRemoveBackground";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET =
    "valEffectSettingsPackageNameReset";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RETOUCH =
    "valEffectSettingsPackageNameRetouch";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_ROTATE =
    "valEffectSettingsPackageNameRotate";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_TILTSHIFT =
    "valEffectSettingsPackageNameTiltShift";
const std::string IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_WHITE_BALANCE =
    "valEffectSettingsPackageNameWhiteBalance";
// A different prefix from the package names above, valCustomFrameSettingsName, so this text cannot
// equal any of them.
const std::string IDaxenDrawer::VAL_CUSTOM_FRAME_SETTINGS_NAME_COLLAGE =
    "valCustomFrameSettingsNameCollage";

// EFFECTS and EFFECT differ by one letter in C++ but name different things in their texts:
// keyEffectsCollection is the collection and keyEffectItem one item. Mixing them up still
// compiles, because both are plain strings.
const std::string IEffectSettings::EFFECTS = "keyEffectsCollection";
const std::string IEffectSettings::EFFECT = "keyEffectItem";
// The prefixes in this group are not uniform: this text starts with tag, the two above with key,
// and implName below has neither. Code cannot pick out these names by testing for a prefix.
const std::string IEffectSettings::HELPER_SETTINGS = "tagEffectSettingsHelper";
const std::string IEffectSettings::IMPL_NAME = "implName";

// The statistics vocabulary; a constant copied from a shared word or from an earlier constant
// names its source, so the two cannot drift apart.
const std::string IStatisticsEventHandler::SUFFIX_APPLIED = "_APPLIED";
// Each suffix starts with its own underscore, so it is appended to a name directly: CROP and
// _RESETED give CROP_RESETED. Adding a separator as well would double the underscore. Names that
// already hold such an ending, such as RETOUCH_RESETED, are complete as they stand.
const std::string IStatisticsEventHandler::SUFFIX_RESETED = "_RESETED";
const std::string IStatisticsEventHandler::SUFFIX_ERROR = "_ERROR";
const std::string IStatisticsEventHandler::SUFFIX_CANCELED = "_CANCELED";
const std::string IStatisticsEventHandler::SUFFIX_PLUS = "_PLUS";
const std::string IStatisticsEventHandler::SUFFIX_MINUS = "_MINUS";

// The member prefixes tell the part a text plays: NAME_ for an event, KEY_ for a parameter, VAL_
// for a parameter's value. The texts themselves do not carry that prefix here, so TYPE alone does
// not show that it is a key.
const std::string IStatisticsEventHandler::KEY_TYPE = "TYPE";
// COLOR and the COLOUR of KEY_COLOUR further down are two different keys. A value stored under one
// is not found under the other.
const std::string IStatisticsEventHandler::KEY_COLOR = "COLOR";
const std::string IStatisticsEventHandler::KEY_ROUNDING = "ROUNDING";
const std::string IStatisticsEventHandler::KEY_SPACING = "SPACING";
// Flags are words here and not booleans: YES and NO are compared as text, so case matters and a
// value such as true or 1 matches neither.
const std::string IStatisticsEventHandler::VAL_YES = "YES";
const std::string IStatisticsEventHandler::VAL_NO = "NO";
const std::string IStatisticsEventHandler::VAL_TYPE_NEW = "NEW";
const std::string IStatisticsEventHandler::VAL_TYPE_OTHER = "OTHER";
const std::string IStatisticsEventHandler::VAL_OK = "OK";
const std::string IStatisticsEventHandler::VAL_BROWSE = "BROWSE";
// The three values that follow belong to this key. They are separate from VAL_OK, and
// VAL_RESULT_CANCEL is CANCEL while SUFFIX_CANCELED ends in CANCELED, so neither can stand in for
// the other in a comparison.
const std::string IStatisticsEventHandler::KEY_RESULT = "RESULT";
const std::string IStatisticsEventHandler::VAL_RESULT_SUCCESS = "SUCCESS";
const std::string IStatisticsEventHandler::VAL_RESULT_FAILURE = "FAILURE";
const std::string IStatisticsEventHandler::VAL_RESULT_CANCEL = "CANCEL";

const std::string IStatisticsEventHandler::NAME_PROGRAM_ERROR = "PROGRAM_ERROR";
const std::string IStatisticsEventHandler::KEY_ACTION_NAME = "ACTION_NAME";
// ERROR_REASON is not the same key as KEY_ERROR, whose text is just ERROR. A reader that looks for
// one will not see the other.
const std::string IStatisticsEventHandler::KEY_ERROR_REASON = "ERROR_REASON";

const std::string IStatisticsEventHandler::NAME_FILE_OPENED = "FILE_OPENED";
// Has a counterpart in KEY_SAVING_IMAGE_OUTPUT_FORMAT, with the text OUTPUT_FORMAT, so the format
// of an opened file and that of a saved one do not share a key.
const std::string IStatisticsEventHandler::KEY_INPUT_FORMAT = "INPUT_FORMAT";
const std::string IStatisticsEventHandler::KEY_FILE_EXTENSION = "FILE_EXTENSION";
// Size, width, height and resolution each have a key of their own, so one event can carry all four
// without one replacing another.
const std::string IStatisticsEventHandler::KEY_SIZE = "SIZE";
const std::string IStatisticsEventHandler::KEY_WIDTH = "WIDTH";
const std::string IStatisticsEventHandler::KEY_HEIGHT = "HEIGHT";
const std::string IStatisticsEventHandler::KEY_RESOLUTION = "RESOLUTION";
const std::string IStatisticsEventHandler::KEY_OPENING_TYPE = "OPENING_TYPE";
// The text drops the name of its key: the member says OPENING_TYPE_LAST_EDITED and the value is
// LAST_EDITED. Many values below are shortened in the same way, so a value is clear only together
// with the key it is sent under.
const std::string IStatisticsEventHandler::VAL_OPENING_TYPE_LAST_EDITED = "LAST_EDITED";
const std::string IStatisticsEventHandler::KEY_TAB_NAME = "TAB_NAME";
const std::string IStatisticsEventHandler::KEY_FILE_NAME = "FILE_NAME";
// The text is shorter than the member name. Joined with SUFFIX_ERROR it gives OPEN_ERROR; on its
// own it holds no mention of an error.
const std::string IStatisticsEventHandler::NAME_FILE_OPEN_ERROR = "OPEN";
const std::string IStatisticsEventHandler::KEY_ERROR = "ERROR";

const std::string IStatisticsEventHandler::KEY_TOOL_NAME = "TOOL_NAME";
const std::string IStatisticsEventHandler::KEY_TOOL_TYPE = "TOOL_TYPE";
const std::string IStatisticsEventHandler::KEY_PRESET_APPLIED = "PRESET_APPLIED";
const std::string IStatisticsEventHandler::KEY_PRESET_NAME = "PRESET_NAME";
const std::string IStatisticsEventHandler::KEY_SAVE_PROPORTION = "SAVE_PROPORTION";
// KEY_COLOUR and VAL_COLOUR hold equal texts, so only the place where the text is used tells the
// key from the value. The two are still separate string objects, and comparing their addresses
// would tell them apart where comparing their contents does not.
const std::string IStatisticsEventHandler::KEY_COLOUR = G_COLOUR;
const std::string IStatisticsEventHandler::VAL_COLOUR = G_COLOUR;
// Equal to ToolsName::BRUSH, as both copy G_BRUSH. The other tool values next to it are literals
// and have no such tie.
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_BRUSH = G_BRUSH;
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_ERASER = "ERASER";
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_LASSO = "LASSO";
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_POLIGONAL_LASSO = "POLIGONAL_LASSO";
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_MAGNETIC_LASSO = "MAGNETIC_LASSO";
const std::string IStatisticsEventHandler::KEY_SETTING_NAME = "SETTING_NAME";
// The event text OBJECT_RM is also the beginning of OBJECT_RM_TOOL_APPLIED two lines down. Events
// have to be told apart by the whole text, since a prefix test for the first accepts both.
const std::string IStatisticsEventHandler::NAME_OBJECT_RM = "OBJECT_RM";
// The group name is left out of the text, so VARIATION says nothing about the object event it
// belongs to. Reusing the same word as a key in another event would be legal but could not be told
// apart by the key alone.
const std::string IStatisticsEventHandler::KEY_OBJECT_RM_VARIATION = "VARIATION";
const std::string IStatisticsEventHandler::NAME_OBJECT_RM_TOOL_APPLIED = "OBJECT_RM_TOOL_APPLIED";
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_MAGIC_WAND = "MAGIC_WAND";
const std::string IStatisticsEventHandler::VAL_TOOL_NAME_STAMP = "STAMP";

// The event and the stored tool ToolsName::CROP share this word through G_CROP. The key
// KEY_SAVING_IMAGE_CROPPED has its own literal, CROPPED, and stays as it is when the shared word
// changes.
const std::string IStatisticsEventHandler::NAME_CROP = G_CROP;
const std::string IStatisticsEventHandler::KEY_CROP_WIDTH_TO_HEIGHT = "WIDTH_TO_HEIGHT";

const std::string IStatisticsEventHandler::NAME_SAVE_CLICK = "SAVE_CLICK";
// Member and text differ: the constant speaks of saving an image, the event is FILE_SAVED. Someone
// looking for the source of a reported event has to search for the text, not for a name guessed
// from it.
const std::string IStatisticsEventHandler::NAME_SAVING_IMAGE = "FILE_SAVED";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_OUTPUT_FORMAT = "OUTPUT_FORMAT";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_SAVING_TYPE = "SAVING_TYPE";
const std::string IStatisticsEventHandler::VAL_SAVING_IMAGE_SAVING_TYPE_WINDOW = "WINDOW";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_EDITED = "EDITED";
// The keys for arrows, lines, frames, highlighters and texts are separate entries starting with
// ADDED_, so one save event can report several kinds of shape side by side.
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_ARROWS = "ADDED_ARROWS";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_LINES = "ADDED_LINES";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_FRAMES = "ADDED_FRAMES";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_HIGHLIGHTERS =
    "ADDED_HIGHLIGHTERS";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_TEXTS = "ADDED_TEXTS";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_PIXMAPS = "PIXMAP_TEXTS";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_CROPPED = "CROPPED";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_ACT_AFTER_SELECT = "ACT_AFTER_SELECT";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_JPEG_SETTINGS = "JPEG_SETTINGS";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_TIFF_SETTINGS_CHANGED =
    "TIFF_SETTINGS_CHANGED";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_DEL_METADATA_CHHANGED =
    "DEL_METADATA_CHHANGED";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_DEL_GPS_DATA_CHANGED =
    "DEL_GPS_DATA_CHANGED";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_AUTHOR_CHANGED = "AUTHOR_CHANGED";
const std::string IStatisticsEventHandler::KEY_SAVING_IMAGE_DESCRIPTION_CHANGED =
    "DESCRIPTION_CHANGED";
// The three metadata values are ADD, EDIT and DELETE. The last one comes from the shared word that
// VAL_COPYPASTE_ACTION_NAME_DELETE also copies, so changing that word alters both the save and the
// copy-paste vocabulary.
const std::string IStatisticsEventHandler::VAL_SAVING_IMAGE_METADATA_CHANGED_ADD = "ADD";
const std::string IStatisticsEventHandler::VAL_SAVING_IMAGE_METADATA_CHANGED_EDIT = "EDIT";
const std::string IStatisticsEventHandler::VAL_SAVING_IMAGE_METADATA_CHANGED_DELETE = G_DELETE;
// Starts with the whole text of NAME_SAVING_IMAGE. A prefix test for FILE_SAVED therefore also
// accepts FILE_SAVED_EXTERNAL, and only comparing the full text separates the two events.
const std::string IStatisticsEventHandler::NAME_SAVING_IMAGE_EXTERNAL = "FILE_SAVED_EXTERNAL";

// The three SOURCE_ keys here are not variants of KEY_SOURCE, whose text is plain SOURCE and whose
// values, such as TOOLBAR, name a control or a hotkey.
const std::string IStatisticsEventHandler::KEY_SOURCE_PRODUCT = "SOURCE_PRODUCT";
const std::string IStatisticsEventHandler::KEY_SOURCE_VERSION = "SOURCE_VERSION";
const std::string IStatisticsEventHandler::KEY_SOURCE_APP = "SOURCE_APP";
const std::string IStatisticsEventHandler::NAME_GET_SCREENSHOT = "GET_SCREENSHOT";

// RESIZE appears in three roles: this event name, the key KEY_SHAPE_RESIZE and the tool name
// ToolsName::RESIZE. All three copy G_RESIZE and change together.
const std::string IStatisticsEventHandler::NAME_RESIZE = G_RESIZE;
const std::string IStatisticsEventHandler::KEY_RESIZE_PRESET_SELECTION = "PRESET_SELECTION";
const std::string IStatisticsEventHandler::VAL_RESIZE_PRESET_SELECTION_PREVIEW = "PREVIEW";
const std::string IStatisticsEventHandler::KEY_RESIZE_UNITS = "UNITS";
// The unit values are lower case, unlike the upper-case words around them, and percent is singular
// while its member says PERCENTS. String comparison is case-sensitive, so PIXELS would not match
// pixels.
const std::string IStatisticsEventHandler::VAL_RESIZE_UNITS_PIXELS = "pixels";
const std::string IStatisticsEventHandler::VAL_RESIZE_UNITS_PERCENTS = "percent";
const std::string IStatisticsEventHandler::VAL_RESIZE_UNITS_INCHES = "inches";
const std::string IStatisticsEventHandler::VAL_RESIZE_UNITS_CM = "cm";
const std::string IStatisticsEventHandler::VAL_RESIZE_UNITS_MM = "mm";
const std::string IStatisticsEventHandler::VAL_RESIZE_UNITS_POINTS = "points";

// Adding SUFFIX_APPLIED to this name gives ADJUST_APPLIED, which is also the text of
// KEY_ADJUST_APPLIED below. One would be an event and the other is a key, so the text alone does
// not settle which is meant.
const std::string IStatisticsEventHandler::NAME_EFFECT_ADJUST = G_ADJUST;
// This name and NAME_WHITE_BALANCE are copied by the hint values
// VAL_HINT_NAME_SELECTION_TOOLS_ADJUST and VAL_HINT_NAME_WHITE_BALANCE. Both must stay above those
// hints, because an initialiser in this list can copy only what has already been built.
const std::string IStatisticsEventHandler::NAME_SELECTION_TOOLS_ADJUST = "SELECTION_TOOLS_ADJUST";
const std::string IStatisticsEventHandler::NAME_WHITE_BALANCE = "WHITE_BALANCE";
const std::string IStatisticsEventHandler::NAME_AI_MAGIC_ENHANCE = "AI_MAGIC_ENHANCE";
const std::string IStatisticsEventHandler::NAME_HDR_LIGHTING = "HDR_LIGHTING";
// AUTO_ENHANCE and DEEP_ENHANCE below are the values for this key. They are unrelated to the
// package names for the same two effects, which read valEffectSettingsPackageNameAutoEnhance and
// valEffectSettingsPackageNameDeepEnhance.
const std::string IStatisticsEventHandler::KEY_ENHANCE_TYPE = "ENHANCE_TYPE";
const std::string IStatisticsEventHandler::VAL_AUTO_ENHANCE = "AUTO_ENHANCE";
const std::string IStatisticsEventHandler::VAL_DEEP_ENHANCE = "DEEP_ENHANCE";
const std::string IStatisticsEventHandler::NAME_RESTORE = "RESTORE";
const std::string IStatisticsEventHandler::KEY_ADJUST_APPLIED = "ADJUST_APPLIED";
const std::string IStatisticsEventHandler::KEY_COLORIZE_APPLIED = "COLORIZE_APPLIED";
const std::string IStatisticsEventHandler::NAME_EFFECT_CLICK = "EFFECT_CLICK";
// Written out in full and not joined from a name and SUFFIX_APPLIED. A change to the suffix would
// leave this text, and the other complete names that end in the same word, as they are.
const std::string IStatisticsEventHandler::NAME_EFFECT_APPLIED = "EFFECT_APPLIED";
const std::string IStatisticsEventHandler::NAME_EFFECT_RESETED = "EFFECT_RESETED";
// The two favourites events leave out EFFECT_, and the second shortens REMOVED to RM, so neither
// text can be derived from its member name.
const std::string IStatisticsEventHandler::NAME_EFFECT_FAVORITES_ADDED = "FAVORITES_ADDED";
const std::string IStatisticsEventHandler::NAME_EFFECT_FAVORITES_REMOVED = "FAVORITES_RM";
const std::string IStatisticsEventHandler::KEY_EFFECT_NAME = "EFFECT_NAME";
// The text is GROUP_NAME while the key beside it is EFFECT_NAME, so the two do not share a common
// beginning to filter on.
const std::string IStatisticsEventHandler::KEY_EFFECT_GROUP = "GROUP_NAME";

// The member ends in IMAGE but the text is LIST_CLICK, whereas NAME_REMOVE_IMAGE right after it
// repeats its member name exactly.
const std::string IStatisticsEventHandler::NAME_LIST_IMAGE = "LIST_CLICK";
const std::string IStatisticsEventHandler::NAME_REMOVE_IMAGE = "REMOVE_IMAGE";
// The three values after this key separate a toolbar from two kinds of hotkey. HOTKEY_ARROW and
// HOTKEY_PAGE share a beginning, which permits a test for hotkeys in general but makes the full
// text necessary to tell which one.
const std::string IStatisticsEventHandler::KEY_SOURCE = "SOURCE";
const std::string IStatisticsEventHandler::VAL_SOURCE_TOOLBAR = "TOOLBAR";
const std::string IStatisticsEventHandler::VAL_SOURCE_HOTKEY_ARROW = "HOTKEY_ARROW";
const std::string IStatisticsEventHandler::VAL_SOURCE_HOTKEY_PAGE = "HOTKEY_PAGE";

const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM = "BACKGROUND_RM";
// The three step names are copied further down by the hint values for steps 1 to 3. They have to
// be defined before those hints, and a new text given here reaches the hints without a second
// edit.
const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM_STEP1 = "BACKGROUND_RM_STEP1";
const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM_STEP2 = "BACKGROUND_RM_STEP2";
const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM_STEP3 = "BACKGROUND_RM_STEP3";
// Unlike the step names, this event drops BACKGROUND_RM from its text.
// VAL_HINT_NAME_BACKGROUND_RM_AUTO copies it, so that hint also reads AUTO_SELECTION.
const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM_AUTO_SELECTION = "AUTO_SELECTION";
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_SMOOTH_CONTOURS_CHANGE =
    "SMOOTH_CONTOURS_CHANGE";
// Serves twice: as a key here, and as the source of the background type value
// VAL_BACKGROUND_RM_BACKGROUND_TYPE_LIBRARY_IMAGE below.
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_LIBRARY_IMAGE = "LIBRARY_IMAGE";
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_BACKGROUND_TYPE = "BACKGROUND_TYPE";
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_BACKGROUND_TYPE_TRANSPARENT =
    "TRANSPARENT";
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_BACKGROUND_TYPE_USER_IMAGE =
    "USER_IMAGE";
// A value copied from a key, so both read LIBRARY_IMAGE. The source needs no class name in front
// of it, because the initialiser of a static member is looked up in the scope of its class. The
// key has to remain above this line.
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_BACKGROUND_TYPE_LIBRARY_IMAGE =
    KEY_BACKGROUND_RM_LIBRARY_IMAGE;
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_BLUR_EDGES = "BLUR_EDGES";
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_SHIFT_EDGES = "SHIFT_EDGES";
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_ADJUST_COLOURS_CHANGE =
    "ADJUST_COLOURS_CHANGE";
// The step names inside this text and the next are part of the literals. Changing
// NAME_BACKGROUND_RM_STEP1 or NAME_BACKGROUND_RM_STEP2 does not change them, so these two need
// their own edit.
const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM_STEP1_TOOL_SELECTED =
    "BACKGROUND_RM_STEP1_TOOL_SELECTED";
const std::string IStatisticsEventHandler::NAME_BACKGROUND_RM_STEP2_TOOL_SELECTED =
    "BACKGROUND_RM_STEP2_TOOL_SELECTED";
// The tool names of this group are kept apart from the general ones: BRUSH_OBJECT, BRUSH_BG,
// ADD_MASK_BRUSH and ERASE_MASK_BRUSH are four values, none equal to the BRUSH of
// VAL_TOOL_NAME_BRUSH.
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_TOOL_NAME_BRUSH_OBJECT =
    "BRUSH_OBJECT";
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_TOOL_NAME_BRUSH_BG = "BRUSH_BG";
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_TOOL_NAME_ADD_MASK_BRUSH =
    "ADD_MASK_BRUSH";
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_TOOL_NAME_ERASE_MASK_BRUSH =
    "ERASE_MASK_BRUSH";
const std::string IStatisticsEventHandler::VAL_BACKGROUND_RM_TOOL_NAME_HAIR_TOOL = "HAIR_TOOL";
const std::string IStatisticsEventHandler::KEY_BACKGROUND_RM_STEP_NUMBER = "STEP_NUMBER";

const std::string IStatisticsEventHandler::NAME_COMPARE = "COMPARE";
const std::string IStatisticsEventHandler::NAME_BEFORE_AFTER = "BEFORE_AFTER";
// Equal to NAME_SHAPE_COLLAGE, so a receiver that sees only the event name COLLAGE cannot tell
// which of the two constants was used. Any distinction has to come from the parameters.
const std::string IStatisticsEventHandler::NAME_COLLAGE = G_COLLAGE;
// The text is MAGIC_ENHANCE_OLD, which neither equals nor contains AI_MAGIC_ENHANCE, the name held
// by NAME_AI_MAGIC_ENHANCE.
const std::string IStatisticsEventHandler::NAME_COLLAGE_MAGIC_ENHANCE = "MAGIC_ENHANCE_OLD";
const std::string IStatisticsEventHandler::KEY_COLLAGE_NAME = "COLLAGE_NAME";

// Joined with SUFFIX_APPLIED this gives COPYPASTE_APPLIED, the very text of the next constant.
// That one is a literal, though, and would keep the old word if G_COPYPASTE changed.
const std::string IStatisticsEventHandler::NAME_COPYPASTE = G_COPYPASTE;
const std::string IStatisticsEventHandler::NAME_COPYPASTE_APPLIED = "COPYPASTE_APPLIED";
const std::string IStatisticsEventHandler::NAME_COPYPASTE_BUTTON_CLICK = "COPYPASTE_BUTTON_CLICK";
const std::string IStatisticsEventHandler::VAL_COPYPASTE_ACTION_NAME_CUT = "CUT";
const std::string IStatisticsEventHandler::VAL_COPYPASTE_ACTION_NAME_COPY = "COPY";
// PASTE_BUF and PASTE_PC are two distinct action values, so a test for PASTE alone matches
// neither. The event NAME_PASTE_APPLIED is a third text with the same beginning.
const std::string IStatisticsEventHandler::VAL_COPYPASTE_ACTION_NAME_PASTE_BUF = "PASTE_BUF";
const std::string IStatisticsEventHandler::VAL_COPYPASTE_ACTION_NAME_PASTE_PC = "PASTE_PC";
const std::string IStatisticsEventHandler::VAL_COPYPASTE_ACTION_NAME_DELETE = G_DELETE;
const std::string IStatisticsEventHandler::NAME_SELECTON_TOOL_APPLIED = "SELECTON_TOOL_APPLIED";
// FRAME is also the text of NAME_SHAPE_FRAME, through G_FRAME. The stored tool name for frames is
// the separate literal SHAPE_FRAME.
const std::string IStatisticsEventHandler::VAL_SELECTON_TOOL_TYPE_FRAME = G_FRAME;
const std::string IStatisticsEventHandler::NAME_PASTE_APPLIED = "PASTE_APPLIED";

// SHADOW differs only in case from the stored key RenderingTypePixmapInfo::SHADOW, which is
// Shadow. The two vocabularies are not interchangeable, since string comparison treats them as
// different.
const std::string IStatisticsEventHandler::KEY_PASTE_SHADOW = "SHADOW";
const std::string IStatisticsEventHandler::KEY_PASTE_SHADOW_COLOUR_CHANGE = "SHADOW_COLOUR_CHANGE";
const std::string IStatisticsEventHandler::KEY_PASTE_SHADOW_ANGLE_CHANGE = "SHADOW_ANGLE_CHANGE";
const std::string IStatisticsEventHandler::KEY_PASTE_SHADOW_BLUR_CHANGE = "SHADOW_BLUR_CHANGE";
const std::string IStatisticsEventHandler::KEY_PASTE_OUTLINE = "OUTLINE";
// Spelled with COLOUR, whereas KEY_SHAPE_OUTLINE_COLOR_CHANGE below reads OUTLINE_COLOR_CHANGE.
// They are two keys, and bringing the spelling into line would merge the paste outline with the
// shape outline.
const std::string IStatisticsEventHandler::KEY_PASTE_OUTLINE_COLOUR_CHANGE =
    "OUTLINE_COLOUR_CHANGE";
const std::string IStatisticsEventHandler::KEY_PASTE_ROUNDED_CORNERS = "ROUNDED_CORNERS";

// Shares ROTATE with VAL_LAUNCH_MODE_ROTATE and ToolsName::ROTATE. NAME_EFFECT_FLIP next to it is
// an independent literal.
const std::string IStatisticsEventHandler::NAME_EFFECT_ROTATE = G_ROTATE;
const std::string IStatisticsEventHandler::NAME_EFFECT_FLIP = "FLIP";
const std::string IStatisticsEventHandler::NAME_STRAIGHTEN = "STRAIGHTEN";
const std::string IStatisticsEventHandler::KEY_STRAIGHTEN_LEVEL_TOOL_APPLIED = "LEVEL_TOOL_APPLIED";
// STRAIGHTEN and AUTOSTRAIGHTEN are separate events. The first text is contained in the second, so
// a substring search for the first finds both.
const std::string IStatisticsEventHandler::NAME_AUTOSTRAIGHTEN = "AUTOSTRAIGHTEN";
const std::string IStatisticsEventHandler::KEY_HORIZON_LINE_DEFINED = "HORIZON_LINE_DEFINED";

const std::string IStatisticsEventHandler::NAME_RETOUCH_CLICK = "RETOUCH_CLICK";
const std::string IStatisticsEventHandler::KEY_RETOUCH_NAME = "RETOUCH_NAME";
const std::string IStatisticsEventHandler::NAME_RETOUCH_TOOL_SELECTED = "RETOUCH_TOOL_SELECTED";
const std::string IStatisticsEventHandler::NAME_RETOUCH_SETTING_CLICK = "RETOUCH_SETTING_CLICK";
const std::string IStatisticsEventHandler::NAME_RETOUCH_RESETED = "RETOUCH_RESETED";
const std::string IStatisticsEventHandler::NAME_RETOUCH_APPLIED = "RETOUCH_APPLIED";
const std::string IStatisticsEventHandler::KEY_RETOUCH_COLOUR = "RETOUCH_COLOUR";
// Two colour keys stand side by side: RETOUCH_COLOUR above and COLOUR_TYPE here. PALETTE and
// CUSTOM below are the values for this one.
const std::string IStatisticsEventHandler::KEY_RETOUCH_COLOUR_TYPE = "COLOUR_TYPE";
const std::string IStatisticsEventHandler::VAL_RETOUCH_COLOUR_TYPE_PALETTE = "PALETTE";
const std::string IStatisticsEventHandler::VAL_RETOUCH_COLOUR_TYPE_CUSTOM = "CUSTOM";
const std::string IStatisticsEventHandler::KEY_RETOUCH_TYPE = "RETOUCH_TYPE";
// AUTO and MANUAL come from shared words also used for the type of a found photo. The third value,
// AUTO_AND_MANUAL, is a literal of its own: it is not assembled from the other two and does not
// follow them when they change.
const std::string IStatisticsEventHandler::VAL_RETOUCH_TYPE_AUTO = G_AUTO;
const std::string IStatisticsEventHandler::VAL_RETOUCH_TYPE_MANUAL = G_MANUAL;
const std::string IStatisticsEventHandler::VAL_RETOUCH_TYPE_AUTO_AND_MANUAL = "AUTO_AND_MANUAL";

// NAME_TEXT and NAME_SHAPE_TEXT both read TEXT, so they are one and the same event name to whoever
// receives it.
const std::string IStatisticsEventHandler::NAME_TEXT = G_TEXT;
const std::string IStatisticsEventHandler::NAME_SHAPE_ARROW = "ARROW";
// The text puts TEXT_ in front of BALLOON, so it starts with the text of NAME_SHAPE_TEXT; a prefix
// test for TEXT would take balloons as well.
const std::string IStatisticsEventHandler::NAME_SHAPE_BALLOON = "TEXT_BALLOON";
const std::string IStatisticsEventHandler::NAME_SHAPE_BORDER = G_BORDER;
const std::string IStatisticsEventHandler::NAME_SHAPE_COLLAGE = G_COLLAGE;
const std::string IStatisticsEventHandler::NAME_SHAPE_FRAME = G_FRAME;
// Keeps SHAPE_ in its text, while the other shape names here drop it: NAME_SHAPE_ARROW is ARROW
// and NAME_SHAPE_LINE is LINE.
const std::string IStatisticsEventHandler::NAME_SHAPE_GROUPED = "SHAPE_GROUPED";
const std::string IStatisticsEventHandler::NAME_SHAPE_HIGHLIGHTER = "HIGHLIGHTER";
const std::string IStatisticsEventHandler::NAME_SHAPE_LINE = "LINE";
const std::string IStatisticsEventHandler::NAME_SHAPE_TEXT = G_TEXT;
// PRESET_ID is the statistics key; the stored counterpart InfoTypeBase::PRESET_ID has the text
// PresetID. The equal member names do not make the texts equal.
const std::string IStatisticsEventHandler::KEY_SHAPE_PRESET_ID = "PRESET_ID";
const std::string IStatisticsEventHandler::KEY_SHAPE_PRESET_ID_STYLE = "PRESET_ID_STYLE";
const std::string IStatisticsEventHandler::VAL_SHAPE_PRESET_ID_STYLE_BASIC = "BASIC";
const std::string IStatisticsEventHandler::VAL_SHAPE_PRESET_ID_STYLE_TAPERED = "TAPERED";
const std::string IStatisticsEventHandler::KEY_SHAPE_LINE_STYLE = "LINE_STYLE";
const std::string IStatisticsEventHandler::VAL_SHAPE_LINE_STYLE_SOLID = "SOLID";
const std::string IStatisticsEventHandler::VAL_SHAPE_LINE_STYLE_DASH = "DASH";
const std::string IStatisticsEventHandler::VAL_SHAPE_LINE_STYLE_DOT = "DOT";
// The two mixed line styles are written with hyphens, DASH-DOT and DASH-DOT-DOT, where other texts
// here use underscores. DASH is the beginning of both, so a style has to be compared as a whole.
const std::string IStatisticsEventHandler::VAL_SHAPE_LINE_STYLE_DASHDOT = "DASH-DOT";
const std::string IStatisticsEventHandler::VAL_SHAPE_LINE_STYLE_DASHDOTDOT = "DASH-DOT-DOT";
// The keys ending in _CHANGE say that a property was changed, not what it became; COLOR_CHANGE is
// thus a different key from KEY_COLOR.
const std::string IStatisticsEventHandler::KEY_SHAPE_COLOR_CHANGE = "COLOR_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_WIDTH_CHANGE = "WIDTH_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_OUTLINE_COLOR_CHANGE = "OUTLINE_COLOR_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_OUTLINE_WIDTH_CHANGE = "OUTLINE_WIDTH_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_DELETED = "DELETED";
const std::string IStatisticsEventHandler::KEY_SHAPE_LENGTH_CHANGE = "LENGTH_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_LOCATION_CHANGE = "LOCATION_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_RESIZE = G_RESIZE;
// The member says TEXT_SIZE_CHANGE but the text is only SIZE_CHANGE, which is also the ending of
// BORDER_SIZE_CHANGE a few lines down. A search for the ending would return both keys.
const std::string IStatisticsEventHandler::KEY_SHAPE_TEXT_SIZE_CHANGE = "SIZE_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_TEXT_FONT = "FONT";
const std::string IStatisticsEventHandler::KEY_SHAPE_TEXT_FONT_STYLE = "FONT_STYLE";
const std::string IStatisticsEventHandler::KEY_SHAPE_TEXT_ALIGNMENT_CHANGE = "ALIGNMENT_CHANGE";
const std::string IStatisticsEventHandler::KEY_SHAPE_TEXT_BORDER_SIZE_CHANGE = "BORDER_SIZE_CHANGE";

const std::string IStatisticsEventHandler::NAME_FOCUS_APPLIED = "FOCUS_APPLIED";
// These values carry no mention of focus in their text: PORTRAIT, MACRO and the others make sense
// only with the event or key they accompany.
const std::string IStatisticsEventHandler::VAL_FOCUS_TYPE_PORTRAIT = "PORTRAIT";
const std::string IStatisticsEventHandler::VAL_FOCUS_TYPE_MACRO = "MACRO";
const std::string IStatisticsEventHandler::VAL_FOCUS_TYPE_NATURE = "NATURE";
const std::string IStatisticsEventHandler::VAL_FOCUS_TYPE_ARCHITECTURE = "ARCHITECTURE";
const std::string IStatisticsEventHandler::VAL_FOCUS_TYPE_FREE = "FREE";
const std::string IStatisticsEventHandler::NAME_DENOISE_APPLIED = "DENOISE_APPLIED";
const std::string IStatisticsEventHandler::NAME_DENOISE_SETTINGS_CLICK = "DENOISE_SETTINGS_CLICK";
const std::string IStatisticsEventHandler::NAME_DENOISE_PRESET_CREATED = "DENOISE_PRESET_CREATED";
// Contains the whole of DENOISE_APPLIED after its AI_ prefix. Events counted by substring would
// book this one under plain denoising too.
const std::string IStatisticsEventHandler::NAME_AI_DENOISE_APPLIED = "AI_DENOISE_APPLIED";
const std::string IStatisticsEventHandler::NAME_PIPETTE_TOOL_APPLIED = "PIPETTE_TOOL_APPLIED";

const std::string IStatisticsEventHandler::NAME_FILE_SHARED = "FILE_SHARED";
const std::string IStatisticsEventHandler::KEY_SHARE_SHARING_PLACE = "SHARING_PLACE";
// ALBUM is a key here and a value in VAL_ITEM_TYPE_ALBUM, both copied from G_ALBUM. Changing the
// word for one role changes it for the other.
const std::string IStatisticsEventHandler::KEY_SHARE_ALBUM = G_ALBUM;
const std::string IStatisticsEventHandler::VAL_SHARE_ALBUM_USER = "USER";
const std::string IStatisticsEventHandler::VAL_SHARE_ALBUM_ZQV = "ZQV";
const std::string IStatisticsEventHandler::KEY_SHARE_PC_SAVED = "PC_SAVED";
const std::string IStatisticsEventHandler::KEY_SHARE_PRIVACY = "PRIVACY";
const std::string IStatisticsEventHandler::KEY_SHARE_PRIVACY_ALL = "ALL";
const std::string IStatisticsEventHandler::KEY_SHARE_PRIVACY_FRIENDS_OF_FRIENDS =
    "FRIENDS_OF_FRIENDS";
// FRIENDS is the beginning of FRIENDS_OF_FRIENDS above, so the two settings are distinguished only
// by comparing the complete text.
const std::string IStatisticsEventHandler::KEY_SHARE_PRIVACY_FRIENDS = "FRIENDS";
const std::string IStatisticsEventHandler::KEY_SHARE_PRIVACY_ME = "ME";
const std::string IStatisticsEventHandler::KEY_SHARE_VIEW_POST_CLICK = "VIEW_POST_CLICK";
const std::string IStatisticsEventHandler::KEY_SHARE_VIEW_FOLDER_CLICK = "VIEW_FOLDER_CLICK";

const std::string IStatisticsEventHandler::NAME_SCALE_CHANGED = "SCALE_CHANGED";
// The text is the singular BUTTON although the member is plural; the wheel, slider and touchpad
// texts match their members.
const std::string IStatisticsEventHandler::VAL_SCALE_BUTTONS = "BUTTON";
const std::string IStatisticsEventHandler::VAL_SCALE_SLIDER = "SLIDER";
const std::string IStatisticsEventHandler::VAL_SCALE_WHEEL = "WHEEL";
const std::string IStatisticsEventHandler::VAL_SCALE_TOUCHPAD = "TOUCHPAD";
// Neither this text nor START_SLIDESHOW below holds the CLICK of its member name, so a filter on
// names ending in _CLICK misses these two events.
const std::string IStatisticsEventHandler::NAME_FULLSCREEN_CLICK = "OPEN_FULL_SCREEN";
const std::string IStatisticsEventHandler::NAME_SLIDESHOW_CLICK = "START_SLIDESHOW";
const std::string IStatisticsEventHandler::RANDOM_SELECTION_CLICK = "RANDOM_SELECTION_CLICK";

const std::string IStatisticsEventHandler::NAME_HINT_CLICK = "HINT_CLICK";
const std::string IStatisticsEventHandler::KEY_HINT_NAME = "HINT_NAME";
// From here on the hints that stand for an existing event copy that event's name, and the others
// have literals of their own. A copy is taken once while the library loads, so each source must
// already stand above.
const std::string IStatisticsEventHandler::VAL_HINT_NAME_SELECTION_TOOLS_ADJUST =
    NAME_SELECTION_TOOLS_ADJUST;
const std::string IStatisticsEventHandler::VAL_HINT_NAME_WHITE_BALANCE = NAME_WHITE_BALANCE;
const std::string IStatisticsEventHandler::VAL_HINT_NAME_BLEMISH_RM = "BLEMISH_RM";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_GLARE_RM = "GLARE_RM";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_RED_EYE_RM = "RED_EYE_RM";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_EYE_COLOUR = "EYE_COLOUR";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_MASCARA = "MASCARA";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_RESHAPE = "RESHAPE";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_WRINKLE_RM = "WRINKLE_RM";
const std::string IStatisticsEventHandler::VAL_HINT_NAME_OBLECT_RM = "OBLECT_RM";
// Reads HINT_AUTO_RESTORER, which sets it apart from ToolsName::AUTO_RESTORER with its text
// AUTO_RESTORER. The other hint values do not start with HINT_.
const std::string IStatisticsEventHandler::VAL_HINT_NAME_AUTO_RESTORER = "HINT_AUTO_RESTORER";
// The hints for steps 1 to 3 equal the event names of those steps. Step 2, for instance, reads
// BACKGROUND_RM_STEP2 whether it arrives as an event or as the value of HINT_NAME.
const std::string IStatisticsEventHandler::VAL_HINT_NAME_BACKGROUND_RM_STEP1 =
    NAME_BACKGROUND_RM_STEP1;
const std::string IStatisticsEventHandler::VAL_HINT_NAME_BACKGROUND_RM_STEP2 =
    NAME_BACKGROUND_RM_STEP2;
const std::string IStatisticsEventHandler::VAL_HINT_NAME_BACKGROUND_RM_STEP3 =
    NAME_BACKGROUND_RM_STEP3;
const std::string IStatisticsEventHandler::VAL_HINT_NAME_BACKGROUND_RM_AUTO =
    NAME_BACKGROUND_RM_AUTO_SELECTION;
// The guide has no event to copy from in this list, so its text is written out here.
const std::string IStatisticsEventHandler::VAL_HINT_NAME_BACKGROUND_RM_GUIDE =
    "BACKGROUND_RM_GUIDE";

const std::string IStatisticsEventHandler::NAME_FILE_PRINTED = "FILE_PRINTED";
const std::string IStatisticsEventHandler::NAME_COLORPICKER_BUTTON_CLICK = "COLORPICKER_CLICK";

const std::string IStatisticsEventHandler::NAME_TAKE_TUTORIAL_CLICK = "TAKE_TUTORIAL_CLICK";
const std::string IStatisticsEventHandler::KEY_FIRST_START = "FIRST_START";
// The two tutorial events TUTORIAL_EXIT and TUTORIAL_SKIP lack the TAKE_ that starts the click and
// finished events. No common prefix covers all four.
const std::string IStatisticsEventHandler::NAME_TUTORIAL_EXIT = "TUTORIAL_EXIT";
const std::string IStatisticsEventHandler::NAME_TUTORIAL_SKIP = "TUTORIAL_SKIP";
const std::string IStatisticsEventHandler::NAME_TAKE_TUTORIAL_FINISHED = "TAKE_TUTORIAL_FINISHED";
const std::string IStatisticsEventHandler::NAME_HOTKEY_WINDOW = "HOTKEY_WINDOW";
// The key repeats the event name HOTKEY_WINDOW and adds _OPENED; the two must not be swapped, as
// one names the event and the other a parameter.
const std::string IStatisticsEventHandler::KEY_HOTKEY_WINDOW_OPENED = "HOTKEY_WINDOW_OPENED";

// Holds the name of the parameter and not a number. The counts for input and output items have
// separate keys, so one event can report both.
const std::string IStatisticsEventHandler::KEY_INPUT_ITEMS_COUNT = "INPUT_ITEMS_COUNT";
const std::string IStatisticsEventHandler::KEY_OUTPUT_ITEMS_COUNT = "OUTPUT_ITEMS_COUNT";
// The five values below go with this key. Four are literals, while ALBUM follows the shared word
// and so stays equal to KEY_SHARE_ALBUM.
const std::string IStatisticsEventHandler::KEY_ITEM_TYPE = "ITEM_TYPE";
const std::string IStatisticsEventHandler::VAL_ITEM_TYPE_PHOTO = "PHOTO";
const std::string IStatisticsEventHandler::VAL_ITEM_TYPE_ALBUM = G_ALBUM;
const std::string IStatisticsEventHandler::VAL_ITEM_TYPE_PERSON = "PERSON";
const std::string IStatisticsEventHandler::VAL_ITEM_TYPE_PLACE = "PLACE";
const std::string IStatisticsEventHandler::VAL_ITEM_TYPE_TAG = "TAG";
// The member says MODE and the text says TYPE. KEY_SEARCH_MODE further down differs in the same
// way, with the text SEARCH_TYPE, so looking for LAUNCH_MODE in reported data finds no such key.
const std::string IStatisticsEventHandler::KEY_LAUNCH_MODE = "LAUNCH_TYPE";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_BOTTOM_PANEL_BUTTON =
    "BOTTOM_PANEL_BUTTON";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_CANCELL_ADD_ALBUM = "CANCELL_ADD_ALBUM";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_COMMAND_LINE = "COMMAND_LINE";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_CONTEXT_MENU = "CONTEXT_MENU";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_DIALOG = "DIALOG";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_DRAGNDROP = "DRAGNDROP";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_EXTERNAL = "EXTERNAL";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_FIRST_SCREEN_BUTTON =
    "FIRST_SCREEN_BUTTON";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_MAIN_MENU = "MAIN_MENU";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_MULTIPLE_PANEL_BUTTON =
    "MULTIPLE_PANEL_BUTTON";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_SCALE_PANEL_BUTTON =
    "SCALE_PANEL_BUTTON";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_SHORTCUT = "SHORTCUT";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_SINGLE_PANEL_BUTTON =
    "SINGLE_PANEL_BUTTON";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_TILE_BUTTON = "TILE_BUTTON";
// The text leaves out the tile: only DOUBLE_CLICK is sent, while the button value above it keeps
// TILE_BUTTON.
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_TILE_DOUBLE_CLICK = "DOUBLE_CLICK";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_TOP_PANEL_BUTTON = "TOP_PANEL_BUTTON";
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_TREE_ITEM_DOUBLE_CLICK =
    "VAL_LAUNCH_MODE_TREE_ITEM_DOUBLE_CLICK";
// Member and text use different words here: a tree item's label button is reported as
// SECTION_TITLE_BUTTON.
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_TREE_ITEM_LABEL_BUTTON =
    "SECTION_TITLE_BUTTON";
// The last two launch values copy shared words, so COLLAGE and ROTATE as a way of launching equal
// the event names NAME_COLLAGE and NAME_EFFECT_ROTATE.
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_COLLAGE = G_COLLAGE;
const std::string IStatisticsEventHandler::VAL_LAUNCH_MODE_ROTATE = G_ROTATE;
const std::string IStatisticsEventHandler::KEY_NAME_SECTION = "NAME_SECTION";
const std::string IStatisticsEventHandler::KEY_TAGS_COUNT = "TAGS_COUNT";

const std::string IStatisticsEventHandler::NAME_ADD_ITEMS_TO_FAVORITE = "ADD_ITEMS_TO_FAVORITE";
const std::string IStatisticsEventHandler::NAME_ADD_NEW_ALBUM = "ADD_NEW_ALBUM";
const std::string IStatisticsEventHandler::NAME_ADD_NEW_TAG = "ADD_NEW_TAG";
const std::string IStatisticsEventHandler::NAME_ADD_PHOTO_TO_ALBUM = "ADD_PHOTO_TO_ALBUM";
const std::string IStatisticsEventHandler::NAME_ADD_PHOTO_TO_QW = "ADD_PHOTO_TO_QW";
const std::string IStatisticsEventHandler::NAME_ADD_TAG_TO_ITEM = "ADD_TAG_TO_ITEM";
const std::string IStatisticsEventHandler::NAME_ALIGNMENT_HORIZON = "ALIGNMENT_HORIZON";
const std::string IStatisticsEventHandler::NAME_CLUSTERIZE_PHOTOS = "CLUSTERIZE_PHOTOS";
// DELETE_ITEMS is also the beginning of DELETE_ITEMS_PERMANENTLY. Counting by prefix would add
// permanent deletions to the ordinary ones.
const std::string IStatisticsEventHandler::NAME_DELETE_ITEMS = "DELETE_ITEMS";
const std::string IStatisticsEventHandler::NAME_DELETE_ITEMS_PERMANENTLY =
    "DELETE_ITEMS_PERMANENTLY";
const std::string IStatisticsEventHandler::NAME_DELETE_TAG = "DELETE_TAG";
const std::string IStatisticsEventHandler::NAME_EXPORT_ITEMS = "EXPORT_ITEMS";
const std::string IStatisticsEventHandler::NAME_FIND_DUPLICATES = "FIND_DUPLICATES";
const std::string IStatisticsEventHandler::NAME_FIND_LOST_PHOTO = "FIND_LOST_PHOTO";
const std::string IStatisticsEventHandler::NAME_OPEN_IN_QV = "OPEN_IN_QV";
const std::string IStatisticsEventHandler::NAME_OPEN_IN_VIEW_MODE = "OPEN_IN_VIEW_MODE";
const std::string IStatisticsEventHandler::NAME_REMOVE_ITEMS_FROM_FAVORITE =
    "REMOVE_ITEMS_FROM_FAVORITE";
const std::string IStatisticsEventHandler::NAME_REMOVE_TAG_FROM_ITEM = "REMOVE_TAG_FROM_ITEM";
// Three event names start with RESTORE: plain RESTORE in NAME_RESTORE, this one, and
// RESTORE_PREVIOUS_VERSION below. They are unrelated strings and need exact comparison.
const std::string IStatisticsEventHandler::NAME_RESTORE_ITEMS = "RESTORE_ITEMS";
const std::string IStatisticsEventHandler::NAME_SAVE_CHANGES_FROM_QW = "SAVE_CHANGES_FROM_QW";
const std::string IStatisticsEventHandler::NAME_SAVE_CHANGES_IN_VIEW_MODE =
    "SAVE_CHANGES_IN_VIEW_MODE";
const std::string IStatisticsEventHandler::NAME_SELECT_FOUND_PHOTO = "SELECT_FOUND_PHOTO";
const std::string IStatisticsEventHandler::KEY_SELECT_FOUND_PHOTO_TYPE = "FOUND_TYPE";
const std::string IStatisticsEventHandler::VAL_SELECT_FOUND_PHOTO_TYPE_AUTO = G_AUTO;
// The member says BROWSE, but the value is the shared word MANUAL. VAL_BROWSE, with the text
// BROWSE, is a different value and does not match a found photo type.
const std::string IStatisticsEventHandler::VAL_SELECT_FOUND_PHOTO_TYPE_BROWSE = G_MANUAL;
const std::string IStatisticsEventHandler::NAME_RENAME_ITEMS = "RENAME_ITEMS";
const std::string IStatisticsEventHandler::KEY_RENAME_TYPE = "RENAME_TYPE";
const std::string IStatisticsEventHandler::VAL_RENAME_TYPE_TEXT = G_TEXT;
const std::string IStatisticsEventHandler::VAL_RENAME_TYPE_NUMBER = "NUMBER";
// DATE comes from a shared word also copied by VAL_SEARCH_MODE_DATE. DATETIME on the next line is
// a literal that starts with the same four letters and remains unchanged if the shared word is
// edited.
const std::string IStatisticsEventHandler::VAL_RENAME_TYPE_DATE = G_DATE;
const std::string IStatisticsEventHandler::VAL_RENAME_TYPE_DATETIME = "DATETIME";
const std::string IStatisticsEventHandler::NAME_SEARCH_ITEMS = "SEARCH_ITEMS";
const std::string IStatisticsEventHandler::KEY_SEARCH_MODE = "SEARCH_TYPE";
const std::string IStatisticsEventHandler::VAL_SEARCH_MODE_DATE = G_DATE;
const std::string IStatisticsEventHandler::NAME_SELECTION_TOOL_SELECTED = "SELECTION_TOOL_SELECTED";
const std::string IStatisticsEventHandler::NAME_INVERT_SELECTION = "INVERT_SELECTION";
const std::string IStatisticsEventHandler::NAME_CLEAR_SELECTION = "CLEAR_SELECTION";
// CREATE_BACKUP and BACKUP_CREATED are two events with the same words in reverse order, so picking
// the wrong constant still compiles and still looks plausible in a report.
const std::string IStatisticsEventHandler::NAME_CREATE_BACKUP = "CREATE_BACKUP";
const std::string IStatisticsEventHandler::NAME_BACKUP_CREATED = "BACKUP_CREATED";
const std::string IStatisticsEventHandler::KEY_BACKUP_CREATED_KEY_PRESSED = "KEY_PRESSED";
const std::string IStatisticsEventHandler::NAME_RESTORE_PREVIOUS_VERSION =
    "RESTORE_PREVIOUS_VERSION";
const std::string IStatisticsEventHandler::KEY_SELECTED_ACTION = "SELECTED_ACTION";
// These three values keep the name of their key, unlike most values above: cancelling is
// SELECTED_ACTION_CANCEL here but CANCEL under KEY_RESULT.
const std::string IStatisticsEventHandler::VAL_SELECTED_ACTION_SAVE = "SELECTED_ACTION_SAVE";
const std::string IStatisticsEventHandler::VAL_SELECTED_ACTION_DONT_SAVE =
    "SELECTED_ACTION_DONT_SAVE";
const std::string IStatisticsEventHandler::VAL_SELECTED_ACTION_CANCEL = "SELECTED_ACTION_CANCEL";

// From here to the tool names the texts are keys in mixed case. Where stored data already holds a
// key, a new text would no longer find the old entry, while renaming only the C++ member changes
// nothing in the data.
const std::string SerializeNames::Common::INFO = "Info";

// The text ToolName differs from InfoTypeBaseToolName below, so a tool name kept by both groups
// can sit in one record under two keys.
const std::string SerializeNames::ToolsId::TOOL_NAME = "ToolName";
const std::string SerializeNames::ToolsId::PRESERVE_TOOL_ID = "PreserveToolId";

const std::string SerializeNames::InfoTypeBase::INDEX = "Index";
const std::string SerializeNames::InfoTypeBase::VISIBLE = "Visible";
const std::string SerializeNames::InfoTypeBase::SAVED = "Saved";
// Ends in a capital ID, whereas PreserveToolId above ends in Id. Key lookup by exact text depends
// on keeping each spelling.
const std::string SerializeNames::InfoTypeBase::PRESET_ID = "PresetID";
const std::string SerializeNames::InfoTypeBase::ZVALUE = "ZValue";
const std::string SerializeNames::InfoTypeBase::CHANGE_TYPE = "ChangeType";
const std::string SerializeNames::InfoTypeBase::INFO_TYPE_BASE_TOOL_NAME = "InfoTypeBaseToolName";

const std::string SerializeNames::PositionType::ALIGNMENT_H = "AlignmentH";
// The endings H and V, and X and Y below, are part of the key, so both directions of an alignment
// or a position are separate entries.
const std::string SerializeNames::PositionType::ALIGNMENT_V = "AlignmentV";
const std::string SerializeNames::PositionType::POSITION_X = "PositionX";
const std::string SerializeNames::PositionType::POSITION_Y = "PositionY";
const std::string SerializeNames::PositionType::ROTATION_ANGLE = "RotationAngle";
// The text carries Position because the member name alone, IS_DEFAULT, would not show what is the
// default; the key is PositionDefault.
const std::string SerializeNames::PositionType::IS_DEFAULT = "PositionDefault";

// Short general keys such as Color, Width and Scale belong to this group. Later groups qualify
// similar words, as in BorderColor, CellWidth and ImageScale, which keeps the keys distinct even
// when they meet in one record.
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
// Distinct from RenderingTypeTextInfo::OUTLINE_SIZE, which reads OutlineSize: the line group and
// the text group do not share a key for the outline's extent.
const std::string SerializeNames::RenderingTypeLineBase::OUTLINE_THICKNESS = "OutlineThickness";
const std::string SerializeNames::RenderingTypeLineBase::STYLE = "Style";

const std::string SerializeNames::RenderingTypeLineInfo::LENGTH = "Length";

// The two ends of an arrow are kept under separate keys, so head and tail can differ. The
// ArrowShape key below is a third one and replaces neither.
const std::string SerializeNames::RenderingTypeArrowInfo::ARROW_TYPE_HEAD = "ArrowTypeHead";
const std::string SerializeNames::RenderingTypeArrowInfo::ARROW_TYPE_TAIL = "ArrowTypeTail";

const std::string SerializeNames::RenderingTypeArrowShapedInfo::ARROW_SHAPE = "ArrowShape";

// The only key here built from a shared word. It reads Radius, while the pixmap group uses
// RoundingRadius for its member of the same name, so the two members are not interchangeable.
const std::string SerializeNames::RenderingTypeRectangleInfo::RADIUS = G_RADIUS;

const std::string SerializeNames::RenderingTypeTextInfo::BACKGROUND_COLOR = "BackgroundColor";
const std::string SerializeNames::RenderingTypeTextInfo::BORDER_COLOR = "BorderColor";
const std::string SerializeNames::RenderingTypeTextInfo::BORDER_SIZE = "BorderSize";
const std::string SerializeNames::RenderingTypeTextInfo::DEFORMATION = "Deformation";
const std::string SerializeNames::RenderingTypeTextInfo::DEFORMATION_STRENGTH =
    "DeformationStrength";
// Direction and TextAlignment below are separate keys, and neither is the AlignmentH or AlignmentV
// of the position group.
const std::string SerializeNames::RenderingTypeTextInfo::DIRECTION = "Direction";
const std::string SerializeNames::RenderingTypeTextInfo::FONT = "Font";
const std::string SerializeNames::RenderingTypeTextInfo::FONT_EFFECTS = "FontEffects";
const std::string SerializeNames::RenderingTypeTextInfo::FONT_SIZE = "FontSize";
// Outline pattern, size and style are three entries. OutlineStyle is also not the Style key of the
// line group.
const std::string SerializeNames::RenderingTypeTextInfo::OUTLINE_DASH_PATTERN =
    "OutlineDashPattern";
const std::string SerializeNames::RenderingTypeTextInfo::OUTLINE_SIZE = "OutlineSize";
const std::string SerializeNames::RenderingTypeTextInfo::OUTLINE_STYLE = "OutlineStyle";
const std::string SerializeNames::RenderingTypeTextInfo::TEXT = "Text";
const std::string SerializeNames::RenderingTypeTextInfo::TEXT_ALIGNMENT = "TextAlignment";

const std::string SerializeNames::RenderingTypeBalloonInfo::AJUST_SIZE_BY_TEXT = "AdjustSizeByText";

const std::string SerializeNames::RenderingTypePixmapInfo::OPACITY = "Opacity";
const std::string SerializeNames::RenderingTypePixmapInfo::RADIUS = "RoundingRadius";
// The flag is stored apart from RoundingRadius, so a radius can remain in the record while
// rounding is switched off.
const std::string SerializeNames::RenderingTypePixmapInfo::ROUNDING_ENABLED = "RoundingEnabled";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW = "Shadow";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW_COLOR = "ShadowColor";
const std::string SerializeNames::RenderingTypePixmapInfo::SHADOW_INTENSITY = "ShadowIntensity";
// The offset is split into X and Y keys, and Shadow, ShadowColor and ShadowIntensity are entries
// of their own. Shadow is the beginning of all of them, so a lookup has to use the exact key.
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
// Reads LassoItems, not the plain Items of the group records below, so the two lists have
// different keys.
const std::string SerializeNames::RenderingTypeLassoInfo::LASSO_ITEMS = "LassoItems";
const std::string SerializeNames::RenderingTypeLassoInfo::IS_BUTTON = "IsButton";

// Items is the list and Item a single element. The texts differ by one letter, and using one for
// the other compiles without complaint.
const std::string SerializeNames::RenderingTypeGroupInfo::ITEMS = "Items";
const std::string SerializeNames::RenderingTypeGroupInfo::ITEM = "Item";

// Three members or groups deal with a shape, and each text names its owner: BorderShape here,
// CollageShape below and ArrowShape above.
const std::string SerializeNames::RenderingTypeBorderInfo::SHAPE = "BorderShape";
const std::string SerializeNames::RenderingTypeBorderInfo::WIDTH_EXTRA = "WidthExtra";

const std::string SerializeNames::RenderingTypeCollageInfo::CELLS = "Cells";
const std::string SerializeNames::RenderingTypeCollageInfo::CELL_WIDTH = "CellWidth";
// Cols and Rows are abbreviated the same way in text and member. Cells is a third key beside them
// and not derived from the two.
const std::string SerializeNames::RenderingTypeCollageInfo::COLS = "Cols";
const std::string SerializeNames::RenderingTypeCollageInfo::ROWS = "Rows";
const std::string SerializeNames::RenderingTypeCollageInfo::SHAPE = "CollageShape";

const std::string SerializeNames::RenderingTypeTranscalableImageInfo::CENTER_POINT =
    "ImageCenterPoint";
// The Image prefix separates this key and ImageScale from the Index and Scale of the base groups,
// whose members have the same names INDEX and SCALE.
const std::string SerializeNames::RenderingTypeTranscalableImageInfo::INDEX = "ImageIndex";
const std::string SerializeNames::RenderingTypeTranscalableImageInfo::SCALE = "ImageScale";

const std::string SerializeNames::ToolsName::NONE = "NONE";
// Tool names return to upper case. Those copied from the shared words are tied to the statistics
// texts: editing G_ADJUST for a report would also change the tool name used here. To change only
// one side, give it a literal of its own.
const std::string SerializeNames::ToolsName::ADJUST = G_ADJUST;
const std::string SerializeNames::ToolsName::AUTO_RESTORER = "AUTO_RESTORER";
const std::string SerializeNames::ToolsName::EFFECTS = "EFFECTS";
const std::string SerializeNames::ToolsName::ROTATE = G_ROTATE;
const std::string SerializeNames::ToolsName::CROP = G_CROP;
const std::string SerializeNames::ToolsName::COPYPASTE = G_COPYPASTE;
const std::string SerializeNames::ToolsName::RESIZE = G_RESIZE;
// OBJECT_ERASE and BACKGROUND_ERASE do not equal the event names OBJECT_RM and BACKGROUND_RM, so a
// tool name cannot be passed on as an event name for these two.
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
// The arrow, line, marker and frame tools keep SHAPE_ in their texts. The statistics event for an
// arrow is ARROW, so going from one vocabulary to the other needs a mapping and not a plain copy.
const std::string SerializeNames::ToolsName::SHAPE_ARROW = "SHAPE_ARROW";
const std::string SerializeNames::ToolsName::SHAPE_LINE = "SHAPE_LINE";
const std::string SerializeNames::ToolsName::SHAPE_MARKER = "SHAPE_MARKER";
const std::string SerializeNames::ToolsName::SHAPE_FRAME = "SHAPE_FRAME";
const std::string SerializeNames::ToolsName::SCIENCE = "SCIENCE";
const std::string SerializeNames::ToolsName::RETOUCH = "RETOUCH";
const std::string SerializeNames::ToolsName::BRUSH = G_BRUSH;
// BORDER and COLLAGE have no SHAPE_ prefix and equal the event names NAME_SHAPE_BORDER and
// NAME_SHAPE_COLLAGE through the shared words.
const std::string SerializeNames::ToolsName::BORDER = G_BORDER;
const std::string SerializeNames::ToolsName::COLLAGE = G_COLLAGE;
const std::string SerializeNames::ToolsName::QW_SYSTEM_BACKUP_RESTORE = "QW_SYSTEM_BACKUP_RESTORE";
const std::string SerializeNames::ToolsName::STUB = "STUB";

// Maps a brush index to its colour. The map is built on the first call, once even if several
// threads arrive together, and every later call returns the same object. It is ordered by index,
// so walking it does not follow the order of the rows below. Two rows with equal indices would
// leave a single entry.
const std::map<unsigned char, Proc::Color>& IDaxenBrush::GetPalette()
{
    // Function-local, so it exists before any caller whatever the order of initialisers.
    static const std::map<unsigned char, Proc::Color> g_palette = {
        {INDEX_SELECT_FOUND, Proc::Color(255, 255, 0, 0)},
        {INDEX_SELECT_FOREGROUND, Proc::Color(18, 255, 46, 90)},
        {INDEX_SELECT_BACKGROUND, Proc::Color(255, 0, 0, 90)},
        {INDEX_SELECT_REFINE_EDGE, Proc::Color(0, 159, 255, 90)},
        {INDEX_TRANSPARENT, Proc::Color::Transparent()},
        {INDEX_TEST, Proc::Color::Black(0)},
    };
    // A reference to the one shared map, not a copy. Being const it offers no operator[]; an index
    // without a colour gives end() from find and std::out_of_range from at.
    return g_palette;
}

} // namespace Daxen
} // namespace Kelvor
