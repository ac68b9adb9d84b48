// IStatisticsEventHandler: the channel through which the engine reports usage to the host, and
// the words of that channel (event names, parameter keys and values) shared by both.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {

// Hosts derive from this class and the engine calls them through it. Both calls pass references,
// so a handler that keeps an event beyond the call has to copy the name and the map. The constants
// below are static members: they add nothing to an object or to the order of the virtual
// functions, but one that is used needs a definition outside the class or the program does not
// link. As std::string objects they are constructed at run time, so the initializer of a global in
// another source file may read one before it exists.
class DAXEN_EXPORT IStatisticsEventHandler {
public:
    // Track and TrackOnce come first among the virtual functions: hosts rely on that order.
    // One statistics event: its name and its parameters, all strings.
    virtual void Track(const std::string& name,
                       const std::map<std::string, std::string>& params) = 0;
    // The same, for events that the host reports once.
    virtual void TrackOnce(const std::string& name,
                           const std::map<std::string, std::string>& params) = 0;
    // Stands after Track and TrackOnce because common C++ ABIs number virtual functions in
    // declaration order, so moving it up would shift both for hosts already built. A further
    // virtual function belongs below it for the same reason. Being public and virtual, it lets a
    // handler be deleted through a pointer to this interface.
    virtual ~IStatisticsEventHandler() = default;

    // NAME_ is an event name, KEY_ a parameter key, VAL_ a parameter value, SUFFIX_ an ending
    // appended to an event name. The misspellings inside some values are part of the reported
    // vocabulary and must stay.

    // Suffixes appended to event names
    static const std::string SUFFIX_APPLIED;
    // A suffix makes a new event name when joined to a NAME_ constant with operator+, which builds
    // a new string and leaves both constants as they were. Ready-made names such as
    // NAME_EFFECT_RESETED and NAME_RETOUCH_RESETED are constants of their own, so changing this
    // suffix does not by itself change them.
    static const std::string SUFFIX_RESETED;
    static const std::string SUFFIX_ERROR;
    static const std::string SUFFIX_CANCELED;
    // Like the other suffixes, this one and SUFFIX_MINUS change the event name itself, so a
    // handler sees two different events and not one event with a parameter that tells the
    // direction.
    static const std::string SUFFIX_PLUS;
    static const std::string SUFFIX_MINUS;

    // General keys and values
    static const std::string KEY_TYPE;
    // KEY_COLOR and KEY_COLOUR further down are two separate members. The parameter map compares
    // keys exactly, so a value stored under one is not found under the other unless their texts
    // are equal.
    static const std::string KEY_COLOR;
    static const std::string KEY_ROUNDING;
    static const std::string KEY_SPACING;
    // Parameters are strings, so a flag has to be sent as one of these two words. Assigning a bool
    // to a map entry compiles, but it stores a single character with the code 0 or 1 instead of a
    // word.
    static const std::string VAL_YES;
    static const std::string VAL_NO;
    static const std::string VAL_TYPE_NEW;
    static const std::string VAL_TYPE_OTHER;
    static const std::string VAL_OK;
    static const std::string VAL_BROWSE;
    // The three VAL_RESULT_ constants below are named after this key. A map holds one value for a
    // key, so one event carries one outcome, and a second assignment replaces the first.
    static const std::string KEY_RESULT;
    static const std::string VAL_RESULT_SUCCESS;
    static const std::string VAL_RESULT_FAILURE;
    static const std::string VAL_RESULT_CANCEL;

    // Program errors
    static const std::string NAME_PROGRAM_ERROR;
    static const std::string KEY_ACTION_NAME;
    // Distinct from KEY_ERROR in the next group: a handler that gathers failure texts has to look
    // for both keys.
    static const std::string KEY_ERROR_REASON;

    // Opening files
    static const std::string NAME_FILE_OPENED;
    static const std::string KEY_INPUT_FORMAT;
    static const std::string KEY_FILE_EXTENSION;
    static const std::string KEY_SIZE;
    // Numbers must be turned into text first, for example with std::to_string. Writing
    // params[KEY_WIDTH] = 65 compiles, because std::string accepts a single character, and stores
    // "A" where "65" was meant.
    static const std::string KEY_WIDTH;
    static const std::string KEY_HEIGHT;
    static const std::string KEY_RESOLUTION;
    static const std::string KEY_OPENING_TYPE;
    // Shows how a value is matched to its key by name: drop VAL_ and the last words, and
    // KEY_OPENING_TYPE remains. The compiler does not check the pairing, since all these constants
    // have the same type, and some values in this class have no key of the matching name.
    static const std::string VAL_OPENING_TYPE_LAST_EDITED;
    static const std::string KEY_TAB_NAME;
    static const std::string KEY_FILE_NAME;
    static const std::string NAME_FILE_OPEN_ERROR;
    static const std::string KEY_ERROR;

    // Tools and object removal
    static const std::string KEY_TOOL_NAME;
    static const std::string KEY_TOOL_TYPE;
    static const std::string KEY_PRESET_APPLIED;
    static const std::string KEY_PRESET_NAME;
    static const std::string KEY_SAVE_PROPORTION;
    static const std::string KEY_COLOUR;
    static const std::string VAL_COLOUR;
    // The tool names are declared in two runs: five here, and the magic wand and the stamp after
    // the object removal events. Background removal has a set of its own, with
    // VAL_BACKGROUND_RM_TOOL_NAME_ in front.
    static const std::string VAL_TOOL_NAME_BRUSH;
    static const std::string VAL_TOOL_NAME_ERASER;
    static const std::string VAL_TOOL_NAME_LASSO;
    // The spelling of a member matters as well as that of its value: the member name is part of
    // the exported symbol, so renaming it breaks hosts that were built against the old one.
    static const std::string VAL_TOOL_NAME_POLIGONAL_LASSO;
    static const std::string VAL_TOOL_NAME_MAGNETIC_LASSO;
    static const std::string KEY_SETTING_NAME;
    static const std::string NAME_OBJECT_RM;
    static const std::string KEY_OBJECT_RM_VARIATION;
    static const std::string NAME_OBJECT_RM_TOOL_APPLIED;
    static const std::string VAL_TOOL_NAME_MAGIC_WAND;
    static const std::string VAL_TOOL_NAME_STAMP;

    // Crop
    static const std::string NAME_CROP;
    static const std::string KEY_CROP_WIDTH_TO_HEIGHT;

    // Saving
    static const std::string NAME_SAVE_CLICK;
    // A different event from NAME_SAVE_CLICK above. The keys that follow repeat SAVING_IMAGE in
    // their names to show where they belong, but Track accepts any key with any event name.
    static const std::string NAME_SAVING_IMAGE;
    static const std::string KEY_SAVING_IMAGE_OUTPUT_FORMAT;
    static const std::string KEY_SAVING_IMAGE_SAVING_TYPE;
    static const std::string VAL_SAVING_IMAGE_SAVING_TYPE_WINDOW;
    // This key and the six ADDED_ keys after it are separate parameters, not values of one key, so
    // a single event can report several kinds of added content side by side.
    static const std::string KEY_SAVING_IMAGE_ADDED_EDITED;
    static const std::string KEY_SAVING_IMAGE_ADDED_ARROWS;
    static const std::string KEY_SAVING_IMAGE_ADDED_LINES;
    static const std::string KEY_SAVING_IMAGE_ADDED_FRAMES;
    static const std::string KEY_SAVING_IMAGE_ADDED_HIGHLIGHTERS;
    static const std::string KEY_SAVING_IMAGE_ADDED_TEXTS;
    static const std::string KEY_SAVING_IMAGE_ADDED_PIXMAPS;
    static const std::string KEY_SAVING_IMAGE_CROPPED;
    static const std::string KEY_SAVING_IMAGE_ACT_AFTER_SELECT;
    static const std::string KEY_SAVING_IMAGE_JPEG_SETTINGS;
    static const std::string KEY_SAVING_IMAGE_TIFF_SETTINGS_CHANGED;
    static const std::string KEY_SAVING_IMAGE_DEL_METADATA_CHHANGED;
    static const std::string KEY_SAVING_IMAGE_DEL_GPS_DATA_CHANGED;
    static const std::string KEY_SAVING_IMAGE_AUTHOR_CHANGED;
    static const std::string KEY_SAVING_IMAGE_DESCRIPTION_CHANGED;
    // No key in this class is called KEY_SAVING_IMAGE_METADATA_CHANGED, so the name alone does not
    // lead from these three values to their key; the code that fills the map decides it.
    static const std::string VAL_SAVING_IMAGE_METADATA_CHANGED_ADD;
    static const std::string VAL_SAVING_IMAGE_METADATA_CHANGED_EDIT;
    static const std::string VAL_SAVING_IMAGE_METADATA_CHANGED_DELETE;
    static const std::string NAME_SAVING_IMAGE_EXTERNAL;

    // Source application and screenshots
    static const std::string KEY_SOURCE_PRODUCT;
    // KEY_SOURCE in the image list group is another key again, and the VAL_SOURCE_ constants are
    // named after that one, not after the three SOURCE_ keys here.
    static const std::string KEY_SOURCE_VERSION;
    static const std::string KEY_SOURCE_APP;
    static const std::string NAME_GET_SCREENSHOT;

    // Resize
    static const std::string NAME_RESIZE;
    static const std::string KEY_RESIZE_PRESET_SELECTION;
    static const std::string VAL_RESIZE_PRESET_SELECTION_PREVIEW;
    static const std::string KEY_RESIZE_UNITS;
    // A size means little without its unit: for a picture 800 pixels wide, 50 percent gives 400
    // pixels, while 50 pixels is just 50. The unit therefore has a key of its own, with six
    // values.
    static const std::string VAL_RESIZE_UNITS_PIXELS;
    static const std::string VAL_RESIZE_UNITS_PERCENTS;
    static const std::string VAL_RESIZE_UNITS_INCHES;
    static const std::string VAL_RESIZE_UNITS_CM;
    static const std::string VAL_RESIZE_UNITS_MM;
    static const std::string VAL_RESIZE_UNITS_POINTS;

    // Effects and adjustments
    static const std::string NAME_EFFECT_ADJUST;
    static const std::string NAME_SELECTION_TOOLS_ADJUST;
    static const std::string NAME_WHITE_BALANCE;
    static const std::string NAME_AI_MAGIC_ENHANCE;
    static const std::string NAME_HDR_LIGHTING;
    static const std::string KEY_ENHANCE_TYPE;
    static const std::string VAL_AUTO_ENHANCE;
    static const std::string VAL_DEEP_ENHANCE;
    static const std::string NAME_RESTORE;
    static const std::string KEY_ADJUST_APPLIED;
    static const std::string KEY_COLORIZE_APPLIED;
    static const std::string NAME_EFFECT_CLICK;
    static const std::string NAME_EFFECT_APPLIED;
    // A complete event name, to be passed to Track as it is. Adding SUFFIX_RESETED to it would
    // produce a different name, which a handler comparing whole names does not recognise.
    static const std::string NAME_EFFECT_RESETED;
    static const std::string NAME_EFFECT_FAVORITES_ADDED;
    static const std::string NAME_EFFECT_FAVORITES_REMOVED;
    // The first word alone tells the role of a constant. This one ends in NAME but is a parameter
    // key, while NAME_EFFECT_CLICK is an event.
    static const std::string KEY_EFFECT_NAME;
    static const std::string KEY_EFFECT_GROUP;

    // Image list
    static const std::string NAME_LIST_IMAGE;
    static const std::string NAME_REMOVE_IMAGE;
    static const std::string KEY_SOURCE;
    static const std::string VAL_SOURCE_TOOLBAR;
    static const std::string VAL_SOURCE_HOTKEY_ARROW;
    static const std::string VAL_SOURCE_HOTKEY_PAGE;

    // Background removal
    static const std::string NAME_BACKGROUND_RM;
    // The three steps are three event names, so a handler that counts whole names keeps them apart
    // without reading parameters, and a further step would need a constant of its own.
    // KEY_BACKGROUND_RM_STEP_NUMBER is the other form, with the step given as a parameter.
    static const std::string NAME_BACKGROUND_RM_STEP1;
    static const std::string NAME_BACKGROUND_RM_STEP2;
    static const std::string NAME_BACKGROUND_RM_STEP3;
    static const std::string NAME_BACKGROUND_RM_AUTO_SELECTION;
    static const std::string KEY_BACKGROUND_RM_SMOOTH_CONTOURS_CHANGE;
    static const std::string KEY_BACKGROUND_RM_LIBRARY_IMAGE;
    static const std::string KEY_BACKGROUND_RM_BACKGROUND_TYPE;
    static const std::string VAL_BACKGROUND_RM_BACKGROUND_TYPE_TRANSPARENT;
    static const std::string VAL_BACKGROUND_RM_BACKGROUND_TYPE_USER_IMAGE;
    static const std::string VAL_BACKGROUND_RM_BACKGROUND_TYPE_LIBRARY_IMAGE;
    static const std::string KEY_BACKGROUND_RM_BLUR_EDGES;
    static const std::string KEY_BACKGROUND_RM_SHIFT_EDGES;
    static const std::string KEY_BACKGROUND_RM_ADJUST_COLOURS_CHANGE;
    // Tool selection has an event name for step 1 and one for step 2; there is no such constant
    // for step 3.
    static const std::string NAME_BACKGROUND_RM_STEP1_TOOL_SELECTED;
    static const std::string NAME_BACKGROUND_RM_STEP2_TOOL_SELECTED;
    static const std::string VAL_BACKGROUND_RM_TOOL_NAME_BRUSH_OBJECT;
    static const std::string VAL_BACKGROUND_RM_TOOL_NAME_BRUSH_BG;
    static const std::string VAL_BACKGROUND_RM_TOOL_NAME_ADD_MASK_BRUSH;
    static const std::string VAL_BACKGROUND_RM_TOOL_NAME_ERASE_MASK_BRUSH;
    static const std::string VAL_BACKGROUND_RM_TOOL_NAME_HAIR_TOOL;
    static const std::string KEY_BACKGROUND_RM_STEP_NUMBER;

    // Comparison and collage
    static const std::string NAME_COMPARE;
    static const std::string NAME_BEFORE_AFTER;
    static const std::string NAME_COLLAGE;
    static const std::string NAME_COLLAGE_MAGIC_ENHANCE;
    static const std::string KEY_COLLAGE_NAME;

    // Copy and paste, selection
    static const std::string NAME_COPYPASTE;
    static const std::string NAME_COPYPASTE_APPLIED;
    static const std::string NAME_COPYPASTE_BUTTON_CLICK;
    static const std::string VAL_COPYPASTE_ACTION_NAME_CUT;
    static const std::string VAL_COPYPASTE_ACTION_NAME_COPY;
    // Pasting is split into two values, this one and VAL_COPYPASTE_ACTION_NAME_PASTE_PC, so a
    // total of all pastes has to add up both.
    static const std::string VAL_COPYPASTE_ACTION_NAME_PASTE_BUF;
    static const std::string VAL_COPYPASTE_ACTION_NAME_PASTE_PC;
    static const std::string VAL_COPYPASTE_ACTION_NAME_DELETE;
    // Spelled SELECTON here and in the frame value below, but SELECTION in
    // NAME_SELECTION_TOOL_SELECTED near the end of the class. A text search for one spelling
    // misses the other.
    static const std::string NAME_SELECTON_TOOL_APPLIED;
    static const std::string VAL_SELECTON_TOOL_TYPE_FRAME;
    static const std::string NAME_PASTE_APPLIED;

    // Paste parameters
    static const std::string KEY_PASTE_SHADOW;
    static const std::string KEY_PASTE_SHADOW_COLOUR_CHANGE;
    static const std::string KEY_PASTE_SHADOW_ANGLE_CHANGE;
    static const std::string KEY_PASTE_SHADOW_BLUR_CHANGE;
    static const std::string KEY_PASTE_OUTLINE;
    static const std::string KEY_PASTE_OUTLINE_COLOUR_CHANGE;
    static const std::string KEY_PASTE_ROUNDED_CORNERS;

    // Rotation and straightening
    static const std::string NAME_EFFECT_ROTATE;
    static const std::string NAME_EFFECT_FLIP;
    static const std::string NAME_STRAIGHTEN;
    static const std::string KEY_STRAIGHTEN_LEVEL_TOOL_APPLIED;
    static const std::string NAME_AUTOSTRAIGHTEN;
    static const std::string KEY_HORIZON_LINE_DEFINED;

    // Retouch
    static const std::string NAME_RETOUCH_CLICK;
    static const std::string KEY_RETOUCH_NAME;
    static const std::string NAME_RETOUCH_TOOL_SELECTED;
    static const std::string NAME_RETOUCH_SETTING_CLICK;
    static const std::string NAME_RETOUCH_RESETED;
    static const std::string NAME_RETOUCH_APPLIED;
    static const std::string KEY_RETOUCH_COLOUR;
    static const std::string KEY_RETOUCH_COLOUR_TYPE;
    static const std::string VAL_RETOUCH_COLOUR_TYPE_PALETTE;
    static const std::string VAL_RETOUCH_COLOUR_TYPE_CUSTOM;
    static const std::string KEY_RETOUCH_TYPE;
    static const std::string VAL_RETOUCH_TYPE_AUTO;
    static const std::string VAL_RETOUCH_TYPE_MANUAL;
    // The combination needs a value of its own because a key holds one value: storing
    // VAL_RETOUCH_TYPE_AUTO and then VAL_RETOUCH_TYPE_MANUAL under the same key leaves just the
    // second.
    static const std::string VAL_RETOUCH_TYPE_AUTO_AND_MANUAL;

    // Text and shapes
    static const std::string NAME_TEXT;
    static const std::string NAME_SHAPE_ARROW;
    static const std::string NAME_SHAPE_BALLOON;
    static const std::string NAME_SHAPE_BORDER;
    static const std::string NAME_SHAPE_COLLAGE;
    static const std::string NAME_SHAPE_FRAME;
    static const std::string NAME_SHAPE_GROUPED;
    static const std::string NAME_SHAPE_HIGHLIGHTER;
    static const std::string NAME_SHAPE_LINE;
    static const std::string NAME_SHAPE_TEXT;
    static const std::string KEY_SHAPE_PRESET_ID;
    // A separate parameter from KEY_SHAPE_PRESET_ID, not one of its values, although the name
    // extends it; both can be present in the same event. The two styles below belong to this key
    // by name.
    static const std::string KEY_SHAPE_PRESET_ID_STYLE;
    static const std::string VAL_SHAPE_PRESET_ID_STYLE_BASIC;
    static const std::string VAL_SHAPE_PRESET_ID_STYLE_TAPERED;
    static const std::string KEY_SHAPE_LINE_STYLE;
    static const std::string VAL_SHAPE_LINE_STYLE_SOLID;
    static const std::string VAL_SHAPE_LINE_STYLE_DASH;
    static const std::string VAL_SHAPE_LINE_STYLE_DOT;
    static const std::string VAL_SHAPE_LINE_STYLE_DASHDOT;
    // Compare line styles as whole strings. The names suggest that one style may begin with the
    // text of another, and a test on the beginning could then take this style for
    // VAL_SHAPE_LINE_STYLE_DASHDOT.
    static const std::string VAL_SHAPE_LINE_STYLE_DASHDOTDOT;
    static const std::string KEY_SHAPE_COLOR_CHANGE;
    static const std::string KEY_SHAPE_WIDTH_CHANGE;
    static const std::string KEY_SHAPE_OUTLINE_COLOR_CHANGE;
    static const std::string KEY_SHAPE_OUTLINE_WIDTH_CHANGE;
    static const std::string KEY_SHAPE_DELETED;
    static const std::string KEY_SHAPE_LENGTH_CHANGE;
    static const std::string KEY_SHAPE_LOCATION_CHANGE;
    static const std::string KEY_SHAPE_RESIZE;
    static const std::string KEY_SHAPE_TEXT_SIZE_CHANGE;
    static const std::string KEY_SHAPE_TEXT_FONT;
    static const std::string KEY_SHAPE_TEXT_FONT_STYLE;
    static const std::string KEY_SHAPE_TEXT_ALIGNMENT_CHANGE;
    static const std::string KEY_SHAPE_TEXT_BORDER_SIZE_CHANGE;

    // Focus, denoise, pipette
    static const std::string NAME_FOCUS_APPLIED;
    // There is no KEY_FOCUS_TYPE in this class to go with these five values, so the key has to be
    // taken from the code that reports NAME_FOCUS_APPLIED.
    static const std::string VAL_FOCUS_TYPE_PORTRAIT;
    static const std::string VAL_FOCUS_TYPE_MACRO;
    static const std::string VAL_FOCUS_TYPE_NATURE;
    static const std::string VAL_FOCUS_TYPE_ARCHITECTURE;
    static const std::string VAL_FOCUS_TYPE_FREE;
    static const std::string NAME_DENOISE_APPLIED;
    static const std::string NAME_DENOISE_SETTINGS_CLICK;
    static const std::string NAME_DENOISE_PRESET_CREATED;
    // Has a name of its own beside NAME_DENOISE_APPLIED, so a count of one event does not include
    // the other.
    static const std::string NAME_AI_DENOISE_APPLIED;
    static const std::string NAME_PIPETTE_TOOL_APPLIED;

    // Sharing
    static const std::string NAME_FILE_SHARED;
    static const std::string KEY_SHARE_SHARING_PLACE;
    static const std::string KEY_SHARE_ALBUM;
    static const std::string VAL_SHARE_ALBUM_USER;
    static const std::string VAL_SHARE_ALBUM_ZQV;
    static const std::string KEY_SHARE_PC_SAVED;
    static const std::string KEY_SHARE_PRIVACY;
    // This and the next three members extend KEY_SHARE_PRIVACY but begin with KEY_, not VAL_. By
    // the prefix rule they are parameter keys, so look at how the caller uses them before treating
    // them as values.
    static const std::string KEY_SHARE_PRIVACY_ALL;
    static const std::string KEY_SHARE_PRIVACY_FRIENDS_OF_FRIENDS;
    static const std::string KEY_SHARE_PRIVACY_FRIENDS;
    static const std::string KEY_SHARE_PRIVACY_ME;
    static const std::string KEY_SHARE_VIEW_POST_CLICK;
    static const std::string KEY_SHARE_VIEW_FOLDER_CLICK;

    // Viewing
    static const std::string NAME_SCALE_CHANGED;
    static const std::string VAL_SCALE_BUTTONS;
    static const std::string VAL_SCALE_SLIDER;
    static const std::string VAL_SCALE_WHEEL;
    static const std::string VAL_SCALE_TOUCHPAD;
    static const std::string NAME_FULLSCREEN_CLICK;
    static const std::string NAME_SLIDESHOW_CLICK;
    // The one constant here without a role prefix. Code that sorts or searches the vocabulary by
    // prefix passes it over.
    static const std::string RANDOM_SELECTION_CLICK;

    // Hints
    static const std::string NAME_HINT_CLICK;
    static const std::string KEY_HINT_NAME;
    // Hints share the event NAME_HINT_CLICK and are told apart by the value of KEY_HINT_NAME, so a
    // new hint needs a new value here and no new event. Several endings, such as WHITE_BALANCE,
    // also occur in NAME_ constants; those are events and cannot stand in for these values.
    static const std::string VAL_HINT_NAME_SELECTION_TOOLS_ADJUST;
    static const std::string VAL_HINT_NAME_WHITE_BALANCE;
    static const std::string VAL_HINT_NAME_BLEMISH_RM;
    static const std::string VAL_HINT_NAME_GLARE_RM;
    static const std::string VAL_HINT_NAME_RED_EYE_RM;
    static const std::string VAL_HINT_NAME_EYE_COLOUR;
    static const std::string VAL_HINT_NAME_MASCARA;
    static const std::string VAL_HINT_NAME_RESHAPE;
    static const std::string VAL_HINT_NAME_WRINKLE_RM;
    static const std::string VAL_HINT_NAME_OBLECT_RM;
    static const std::string VAL_HINT_NAME_AUTO_RESTORER;
    static const std::string VAL_HINT_NAME_BACKGROUND_RM_STEP1;
    static const std::string VAL_HINT_NAME_BACKGROUND_RM_STEP2;
    static const std::string VAL_HINT_NAME_BACKGROUND_RM_STEP3;
    static const std::string VAL_HINT_NAME_BACKGROUND_RM_AUTO;
    static const std::string VAL_HINT_NAME_BACKGROUND_RM_GUIDE;

    // Printing and colour picker
    static const std::string NAME_FILE_PRINTED;
    static const std::string NAME_COLORPICKER_BUTTON_CLICK;

    // Tutorial and hot keys
    static const std::string NAME_TAKE_TUTORIAL_CLICK;
    static const std::string KEY_FIRST_START;
    static const std::string NAME_TUTORIAL_EXIT;
    // Leaving, skipping and finishing the tutorial are three separate events, so the ways it can
    // end are read from the event name.
    static const std::string NAME_TUTORIAL_SKIP;
    static const std::string NAME_TAKE_TUTORIAL_FINISHED;
    static const std::string NAME_HOTKEY_WINDOW;
    static const std::string KEY_HOTKEY_WINDOW_OPENED;

    // Library items and launch modes
    static const std::string KEY_INPUT_ITEMS_COUNT;
    // Zero is sent as the text "0". A missing key is a different case, which a handler can detect
    // with find; operator[] on its own copy of the map would add an empty entry instead.
    static const std::string KEY_OUTPUT_ITEMS_COUNT;
    static const std::string KEY_ITEM_TYPE;
    static const std::string VAL_ITEM_TYPE_PHOTO;
    static const std::string VAL_ITEM_TYPE_ALBUM;
    static const std::string VAL_ITEM_TYPE_PERSON;
    static const std::string VAL_ITEM_TYPE_PLACE;
    static const std::string VAL_ITEM_TYPE_TAG;
    static const std::string KEY_LAUNCH_MODE;
    // Twenty values follow for KEY_LAUNCH_MODE, and one event holds one of them. Several differ in
    // a single word, such as TILE_BUTTON and TILE_DOUBLE_CLICK, and the compiler accepts any of
    // them in place of another.
    static const std::string VAL_LAUNCH_MODE_BOTTOM_PANEL_BUTTON;
    static const std::string VAL_LAUNCH_MODE_CANCELL_ADD_ALBUM;
    static const std::string VAL_LAUNCH_MODE_COMMAND_LINE;
    static const std::string VAL_LAUNCH_MODE_CONTEXT_MENU;
    static const std::string VAL_LAUNCH_MODE_DIALOG;
    static const std::string VAL_LAUNCH_MODE_DRAGNDROP;
    static const std::string VAL_LAUNCH_MODE_EXTERNAL;
    static const std::string VAL_LAUNCH_MODE_FIRST_SCREEN_BUTTON;
    static const std::string VAL_LAUNCH_MODE_MAIN_MENU;
    static const std::string VAL_LAUNCH_MODE_MULTIPLE_PANEL_BUTTON;
    static const std::string VAL_LAUNCH_MODE_SCALE_PANEL_BUTTON;
    static const std::string VAL_LAUNCH_MODE_SHORTCUT;
    static const std::string VAL_LAUNCH_MODE_SINGLE_PANEL_BUTTON;
    static const std::string VAL_LAUNCH_MODE_TILE_BUTTON;
    static const std::string VAL_LAUNCH_MODE_TILE_DOUBLE_CLICK;
    static const std::string VAL_LAUNCH_MODE_TOP_PANEL_BUTTON;
    static const std::string VAL_LAUNCH_MODE_TREE_ITEM_DOUBLE_CLICK;
    static const std::string VAL_LAUNCH_MODE_TREE_ITEM_LABEL_BUTTON;
    static const std::string VAL_LAUNCH_MODE_COLLAGE;
    static const std::string VAL_LAUNCH_MODE_ROTATE;
    static const std::string KEY_NAME_SECTION;
    static const std::string KEY_TAGS_COUNT;

    // Library actions
    static const std::string NAME_ADD_ITEMS_TO_FAVORITE;
    static const std::string NAME_ADD_NEW_ALBUM;
    static const std::string NAME_ADD_NEW_TAG;
    static const std::string NAME_ADD_PHOTO_TO_ALBUM;
    static const std::string NAME_ADD_PHOTO_TO_QW;
    static const std::string NAME_ADD_TAG_TO_ITEM;
    static const std::string NAME_ALIGNMENT_HORIZON;
    static const std::string NAME_CLUSTERIZE_PHOTOS;
    static const std::string NAME_DELETE_ITEMS;
    // Separate from NAME_DELETE_ITEMS, so the permanent case is recognised by the event name and
    // needs no parameter.
    static const std::string NAME_DELETE_ITEMS_PERMANENTLY;
    static const std::string NAME_DELETE_TAG;
    static const std::string NAME_EXPORT_ITEMS;
    static const std::string NAME_FIND_DUPLICATES;
    static const std::string NAME_FIND_LOST_PHOTO;
    static const std::string NAME_OPEN_IN_QV;
    static const std::string NAME_OPEN_IN_VIEW_MODE;
    static const std::string NAME_REMOVE_ITEMS_FROM_FAVORITE;
    static const std::string NAME_REMOVE_TAG_FROM_ITEM;
    // One of three event names that begin with NAME_RESTORE; the others are NAME_RESTORE itself,
    // among the effects, and NAME_RESTORE_PREVIOUS_VERSION below.
    static const std::string NAME_RESTORE_ITEMS;
    static const std::string NAME_SAVE_CHANGES_FROM_QW;
    static const std::string NAME_SAVE_CHANGES_IN_VIEW_MODE;
    static const std::string NAME_SELECT_FOUND_PHOTO;
    static const std::string KEY_SELECT_FOUND_PHOTO_TYPE;
    static const std::string VAL_SELECT_FOUND_PHOTO_TYPE_AUTO;
    static const std::string VAL_SELECT_FOUND_PHOTO_TYPE_BROWSE;
    static const std::string NAME_RENAME_ITEMS;
    static const std::string KEY_RENAME_TYPE;
    static const std::string VAL_RENAME_TYPE_TEXT;
    static const std::string VAL_RENAME_TYPE_NUMBER;
    static const std::string VAL_RENAME_TYPE_DATE;
    static const std::string VAL_RENAME_TYPE_DATETIME;
    static const std::string NAME_SEARCH_ITEMS;
    static const std::string KEY_SEARCH_MODE;
    static const std::string VAL_SEARCH_MODE_DATE;
    static const std::string NAME_SELECTION_TOOL_SELECTED;
    static const std::string NAME_INVERT_SELECTION;
    static const std::string NAME_CLEAR_SELECTION;
    static const std::string NAME_CREATE_BACKUP;
    // Easily confused with NAME_CREATE_BACKUP, which has the same words the other way round. They
    // are two events, and swapping them compiles without a warning.
    static const std::string NAME_BACKUP_CREATED;
    static const std::string KEY_BACKUP_CREATED_KEY_PRESSED;
    static const std::string NAME_RESTORE_PREVIOUS_VERSION;
    static const std::string KEY_SELECTED_ACTION;
    // The three answers for KEY_SELECTED_ACTION. Cancelling has its own value, so it need not be
    // reported as a refusal to save.
    static const std::string VAL_SELECTED_ACTION_SAVE;
    static const std::string VAL_SELECTED_ACTION_DONT_SAVE;
    static const std::string VAL_SELECTED_ACTION_CANCEL;
};

} // namespace Daxen
} // namespace Kelvor
