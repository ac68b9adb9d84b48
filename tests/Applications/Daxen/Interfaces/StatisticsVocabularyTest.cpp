// The statistics words whose values do not follow from their names, the words copied from one
// another, and the filters, value maps and parameter lists of the statistics channel (those of
// the painting tools are tested beside the painter catalogue).
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"

#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Stat = IStatisticsEventHandler;

namespace {

using ValueMap = StatisticsVocabulary::ValueMap;

// Pairs a constant with the literal it must hold; the reference makes the table read the constant
// itself and not a copy.
struct Word {
    const std::string& constant;
    const char* reported;
};

} // namespace

// The literals pin the values, so a word cannot be tidied up to match its constant without failing
// here: NAME_SAVING_IMAGE has to stay FILE_SAVED.
TEST(StatisticsWords, OddValuesAreKeptAsReported)
{
    // Similar names do not promise similar words. VAL_LAUNCH_MODE_TREE_ITEM_DOUBLE_CLICK holds its
    // whole name, prefix included, while VAL_LAUNCH_MODE_TILE_DOUBLE_CLICK is just DOUBLE_CLICK.
    const Word words[] = {
        {Stat::NAME_FILE_OPEN_ERROR, "OPEN"},
        {Stat::NAME_SAVING_IMAGE, "FILE_SAVED"},
        {Stat::NAME_SAVING_IMAGE_EXTERNAL, "FILE_SAVED_EXTERNAL"},
        {Stat::NAME_SHAPE_BALLOON, "TEXT_BALLOON"},
        {Stat::NAME_EFFECT_FAVORITES_REMOVED, "FAVORITES_RM"},
        {Stat::NAME_COLLAGE_MAGIC_ENHANCE, "MAGIC_ENHANCE_OLD"},
        {Stat::NAME_LIST_IMAGE, "LIST_CLICK"},
        {Stat::NAME_FULLSCREEN_CLICK, "OPEN_FULL_SCREEN"},
        {Stat::NAME_COLORPICKER_BUTTON_CLICK, "COLORPICKER_CLICK"},
        {Stat::KEY_SAVING_IMAGE_ADDED_PIXMAPS, "PIXMAP_TEXTS"},
        {Stat::KEY_EFFECT_GROUP, "GROUP_NAME"},
        {Stat::KEY_LAUNCH_MODE, "LAUNCH_TYPE"},
        {Stat::KEY_SEARCH_MODE, "SEARCH_TYPE"},
        {Stat::KEY_OBJECT_RM_VARIATION, "VARIATION"},
        {Stat::VAL_LAUNCH_MODE_TREE_ITEM_DOUBLE_CLICK, "VAL_LAUNCH_MODE_TREE_ITEM_DOUBLE_CLICK"},
        {Stat::VAL_LAUNCH_MODE_TREE_ITEM_LABEL_BUTTON, "SECTION_TITLE_BUTTON"},
        {Stat::VAL_LAUNCH_MODE_TILE_DOUBLE_CLICK, "DOUBLE_CLICK"},
        {Stat::VAL_HINT_NAME_AUTO_RESTORER, "HINT_AUTO_RESTORER"},
        {Stat::VAL_SELECT_FOUND_PHOTO_TYPE_BROWSE, "MANUAL"},
        {Stat::VAL_SCALE_BUTTONS, "BUTTON"},
        {Stat::VAL_SHAPE_LINE_STYLE_DASHDOT, "DASH-DOT"},
        {Stat::VAL_SHAPE_LINE_STYLE_DASHDOTDOT, "DASH-DOT-DOT"},
        {Stat::VAL_RESIZE_UNITS_PIXELS, "pixels"},
        {Stat::VAL_RESIZE_UNITS_PERCENTS, "percent"},
        {Stat::VAL_RESIZE_UNITS_INCHES, "inches"},
        {Stat::VAL_RESIZE_UNITS_CM, "cm"},
        {Stat::VAL_RESIZE_UNITS_MM, "mm"},
        {Stat::VAL_RESIZE_UNITS_POINTS, "points"},
        // Misspellings belong to the reported vocabulary.
        {Stat::VAL_TOOL_NAME_POLIGONAL_LASSO, "POLIGONAL_LASSO"},
        {Stat::NAME_SELECTON_TOOL_APPLIED, "SELECTON_TOOL_APPLIED"},
        {Stat::KEY_SAVING_IMAGE_DEL_METADATA_CHHANGED, "DEL_METADATA_CHHANGED"},
        {Stat::VAL_HINT_NAME_OBLECT_RM, "OBLECT_RM"},
        {Stat::VAL_LAUNCH_MODE_CANCELL_ADD_ALBUM, "CANCELL_ADD_ALBUM"},
        {Stat::SUFFIX_RESETED, "_RESETED"},
        // The naming rules: prefix dropped, suffixes start with an underscore, no prefix kept.
        {Stat::KEY_TOOL_NAME, "TOOL_NAME"},
        {Stat::SUFFIX_APPLIED, "_APPLIED"},
        {Stat::SUFFIX_CANCELED, "_CANCELED"},
        {Stat::RANDOM_SELECTION_CLICK, "RANDOM_SELECTION_CLICK"},
        {Stat::VAL_SELECTED_ACTION_DONT_SAVE, "SELECTED_ACTION_DONT_SAVE"},
    };
    // Compares characters, case included, so the lower-case resize units differ from an upper-case
    // spelling.
    for (const Word& word : words)
        EXPECT_EQ(word.constant, word.reported);
}

TEST(StatisticsWords, CopiesShareTheValueOfTheirSource)
{
    struct Copy {
        // Must be references: with string copies, the address check below would compare members of
        // this table and pass whatever the constants are.
        const std::string& copy;
        const std::string& source;
        // The literal that both sides must equal. Comparing only the copy with its source would
        // let the two change together unnoticed.
        const char* value;
    };
    namespace Tools = SerializeNames::ToolsName;
    // The first nine sources are tool names from SerializeNames, the others are words of Stat
    // itself. Changing a tool name therefore fails here until someone decides what the statistics
    // word should become.
    const Copy copies[] = {
        {Stat::NAME_EFFECT_ADJUST, Tools::ADJUST, "ADJUST"},
        {Stat::NAME_SHAPE_BORDER, Tools::BORDER, "BORDER"},
        {Stat::VAL_TOOL_NAME_BRUSH, Tools::BRUSH, "BRUSH"},
        {Stat::VAL_LAUNCH_MODE_COLLAGE, Tools::COLLAGE, "COLLAGE"},
        {Stat::NAME_COPYPASTE, Tools::COPYPASTE, "COPYPASTE"},
        {Stat::NAME_CROP, Tools::CROP, "CROP"},
        {Stat::KEY_SHAPE_RESIZE, Tools::RESIZE, "RESIZE"},
        {Stat::VAL_LAUNCH_MODE_ROTATE, Tools::ROTATE, "ROTATE"},
        {Stat::VAL_RENAME_TYPE_TEXT, Tools::TEXT, "TEXT"},
        {Stat::VAL_ITEM_TYPE_ALBUM, Stat::KEY_SHARE_ALBUM, "ALBUM"},
        {Stat::VAL_SELECT_FOUND_PHOTO_TYPE_AUTO, Stat::VAL_RETOUCH_TYPE_AUTO, "AUTO"},
        {Stat::VAL_COLOUR, Stat::KEY_COLOUR, "COLOUR"},
        {Stat::VAL_SEARCH_MODE_DATE, Stat::VAL_RENAME_TYPE_DATE, "DATE"},
        {Stat::VAL_COPYPASTE_ACTION_NAME_DELETE, Stat::VAL_SAVING_IMAGE_METADATA_CHANGED_DELETE,
         "DELETE"},
        {Stat::NAME_SHAPE_FRAME, Stat::VAL_SELECTON_TOOL_TYPE_FRAME, "FRAME"},
        {Stat::VAL_SELECT_FOUND_PHOTO_TYPE_BROWSE, Stat::VAL_RETOUCH_TYPE_MANUAL, "MANUAL"},
        {Stat::VAL_BACKGROUND_RM_BACKGROUND_TYPE_LIBRARY_IMAGE,
         Stat::KEY_BACKGROUND_RM_LIBRARY_IMAGE, "LIBRARY_IMAGE"},
        {Stat::VAL_HINT_NAME_SELECTION_TOOLS_ADJUST, Stat::NAME_SELECTION_TOOLS_ADJUST,
         "SELECTION_TOOLS_ADJUST"},
        {Stat::VAL_HINT_NAME_WHITE_BALANCE, Stat::NAME_WHITE_BALANCE, "WHITE_BALANCE"},
        {Stat::VAL_HINT_NAME_BACKGROUND_RM_STEP3, Stat::NAME_BACKGROUND_RM_STEP3,
         "BACKGROUND_RM_STEP3"},
        {Stat::VAL_HINT_NAME_BACKGROUND_RM_AUTO, Stat::NAME_BACKGROUND_RM_AUTO_SELECTION,
         "AUTO_SELECTION"},
    };
    for (const Copy& c : copies) {
        EXPECT_EQ(c.copy, c.value);
        EXPECT_EQ(c.source, c.value);
        // Separate constants: the host may take the address of either.
        EXPECT_NE(&c.copy, &c.source);
    }
}

// Whole filters are compared, so an entry too many fails just like a missing one.
TEST(StatisticsFilters, HoldTheirEntriesBuiltFromTheWords)
{
    using StatisticsVocabulary::Filter;
    // The first entry is joined from the class id of the effect's settings and a suffix, so it has
    // to follow that id if it ever changes; the second is a fixed word.
    const Filter filteredEvents = {Proc::SettingsEffectRemoveBackground::CLASS_ID + "_APPLIED",
                                   "EFFECT_CLICK_APPLIED"};
    EXPECT_EQ(StatisticsVocabulary::FilteredEvents(), filteredEvents);
    EXPECT_EQ(StatisticsVocabulary::FilteredStatisticSettings(), Filter{"BACKGROUND_RM_APPLIED"});
    // The parentheses keep the macro from taking the comma between the two entries for a separator
    // of its arguments; the filter with one entry above needs none.
    EXPECT_EQ(StatisticsVocabulary::FilteredParameters(),
              (Filter{"implName", "tagEffectSettingsHelper"}));
}

// Contains has to match the entire string. The start of an entry (EFFECT_CLICK), another suffix,
// another case and a trailing blank are all refused.
TEST(StatisticsFilters, MembershipIsExactStringEquality)
{
    struct Case {
        const StatisticsVocabulary::Filter& filter;
        std::string entry;
        bool member;
    };
    const Case cases[] = {
        {StatisticsVocabulary::FilteredEvents(), "EFFECT_CLICK_APPLIED", true},
        {StatisticsVocabulary::FilteredEvents(), "EFFECT_CLICK", false},
        {StatisticsVocabulary::FilteredEvents(), "EFFECT_CLICK_CANCELED", false},
        {StatisticsVocabulary::FilteredStatisticSettings(), "BACKGROUND_RM_APPLIED", true},
        {StatisticsVocabulary::FilteredStatisticSettings(), "background_rm_applied", false},
        {StatisticsVocabulary::FilteredParameters(), "implName", true},
        {StatisticsVocabulary::FilteredParameters(), "tagEffectSettingsHelper", true},
        {StatisticsVocabulary::FilteredParameters(), "implName ", false},
    };
    // Prints the entry on failure, because the compared values are only true and false.
    for (const Case& c : cases)
        EXPECT_EQ(StatisticsVocabulary::Contains(c.filter, c.entry), c.member) << c.entry;
}

// Comparing complete maps also catches a raw value that was added to the vocabulary but not listed
// here.
TEST(StatisticsValueMaps, TranslateEveryRawValueTheyList)
{
    struct Case {
        const char* name;
        const ValueMap& map;
        // Written out in literals and not through the Stat constants, so a changed word cannot
        // alter the expectation along with the map.
        ValueMap expected;
    };
    // Each map leads from a raw value in text form to the reported word: line style 3 becomes
    // DASH-DOT. These words repeat those checked in OddValuesAreKeptAsReported, so a change to one
    // of them touches both tables.
    const Case cases[] = {
        {"line style",
         StatisticsVocabulary::LineStyleMapping(),
         {{"0", "SOLID"}, {"1", "DASH"}, {"2", "DOT"}, {"3", "DASH-DOT"}, {"4", "DASH-DOT-DOT"}}},
        {"invert bool", StatisticsVocabulary::InvertBoolMapping(), {{"YES", "NO"}, {"NO", "YES"}}},
        // "2" is centimetres and "3" inches: the stored unit numbers are not in word order.
        {"size unit",
         StatisticsVocabulary::SizeUOMMapping(),
         {{"0", "pixels"},
          {"1", "percent"},
          {"2", "cm"},
          {"3", "inches"},
          {"4", "mm"},
          {"5", "points"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map, c.expected) << c.name;
}

// A stored key has no single reported name, as each list chooses its own. OutlineThickness becomes
// OUTLINE when pasting but OUTLINE_WIDTH_CHANGE for a line, and OutlineColor is spelled with
// COLOUR in the paste list and with COLOR in the other two. Such differences are part of the
// expected result and must not be evened out.
TEST(StatisticsParameterLists, RenameStoredShapeKeysAndTranslateOnlyStyleAndVisibility)
{
    struct Rule {
        const char* storedKey;
        const char* reportedKey;
        const ValueMap* values; // null: values kept
    };
    struct Case {
        const char* name;
        const StatisticsVocabulary::ParameterList& list;
        std::vector<Rule> rules;
    };
    // Visible is reported under the opposite name, DELETED, so its value has to be swapped as
    // well: a stored NO is reported as YES.
    const ValueMap& invert = StatisticsVocabulary::InvertBoolMapping();
    // Needed for Style in the line list only, where the stored number turns into a word, for
    // example 1 into DASH.
    const ValueMap& lineStyle = StatisticsVocabulary::LineStyleMapping();
    const Case cases[] = {
        {"paste",
         StatisticsVocabulary::ApplyPasteEventParameterList(),
         {{"Shadow", "SHADOW", nullptr},
          {"ShadowColor", "SHADOW_COLOUR_CHANGE", nullptr},
          {"RoundingRadius", "ROUNDED_CORNERS", nullptr},
          {"ShadowIntensity", "SHADOW_BLUR_CHANGE", nullptr},
          {"OutlineThickness", "OUTLINE", nullptr},
          {"OutlineColor", "OUTLINE_COLOUR_CHANGE", nullptr}}},
        {"line",
         StatisticsVocabulary::LineInfoEventParameterList(),
         {{"Color", "COLOR_CHANGE", nullptr},
          {"OutlineColor", "OUTLINE_COLOR_CHANGE", nullptr},
          {"Length", "LENGTH_CHANGE", nullptr},
          {"OutlineThickness", "OUTLINE_WIDTH_CHANGE", nullptr},
          {"Thickness", "WIDTH_CHANGE", nullptr},
          {"Style", "LINE_STYLE", &lineStyle},
          {"Visible", "DELETED", &invert}}},
        {"text",
         StatisticsVocabulary::TextInfoEventParameterList(),
         {{"Color", "COLOR_CHANGE", nullptr},
          {"OutlineColor", "OUTLINE_COLOR_CHANGE", nullptr},
          {"FontSize", "SIZE_CHANGE", nullptr},
          {"Font", "FONT", nullptr},
          {"FontEffects", "FONT_STYLE", nullptr},
          {"TextAlignment", "ALIGNMENT_CHANGE", nullptr},
          {"OutlineSize", "OUTLINE_WIDTH_CHANGE", nullptr},
          {"BorderSize", "BORDER_SIZE_CHANGE", nullptr},
          {"Visible", "DELETED", &invert}}},
    };
    for (const Case& c : cases) {
        // Names the list in a failure, since keys such as OutlineColor and Visible occur in more
        // than one.
        SCOPED_TRACE(c.name);
        // Together with the lookups below this makes the match exact: every rule is found, and an
        // equal size leaves no room for an entry without a rule.
        EXPECT_EQ(c.list.size(), c.rules.size());
        for (const Rule& rule : c.rules) {
            const auto found = c.list.find(rule.storedKey);
            // Asserted, because the next lines dereference the iterator, which is not allowed for
            // the end of the list.
            ASSERT_NE(found, c.list.end()) << rule.storedKey;
            EXPECT_EQ(found->second.newKey, rule.reportedKey);
            // A rule without a map expects an empty one in the list: that is how an entry says
            // that its values are kept.
            EXPECT_EQ(found->second.values, rule.values ? *rule.values : ValueMap{});
        }
    }
}
