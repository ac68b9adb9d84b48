// The statistics event table: its rows, the rules each row copies from the value maps and
// parameter lists, and the two plain preprocessors.
#include "Applications/Daxen/Helpers/StatisticsHelper.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/Helpers/StatisticsShapeHelper.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Conf/Preset.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Helpers::StatisticsHelper;
using StatEvent = StatisticsHelper::StatEvent;
using Stat = IStatisticsEventHandler;

namespace {

using Preprocessor = void (*)(StatisticsHelper::Params&);

// The plain function a row runs before its rules, or null when it holds anything else.
Preprocessor PreprocessOf(const StatEvent& row)
{
    // target() gives a pointer only when the stored callable has exactly this function pointer
    // type. A lambda or an empty function gives null, so the comparisons below fail cleanly and do
    // not call anything.
    const Preprocessor* function = row.preprocess.target<Preprocessor>();
    return function ? *function : nullptr;
}

} // namespace

TEST(StatisticsEventTable, HoldsExactlyTheSeventeenRows)
{
    // The expected keys mix literal event names with class IDs, because effects find their row in
    // the same table as named events.
    const std::set<std::string> keys = {
        "RESIZE",
        Proc::SettingsResizer::CLASS_ID,
        "SELECTION_TOOL_SELECTED",
        "OBJECT_RM_TOOL_APPLIED",
        "BACKGROUND_RM_STEP1_TOOL_SELECTED",
        "BACKGROUND_RM_STEP2_TOOL_SELECTED",
        "RETOUCH_TOOL_SELECTED",
        "PASTE_APPLIED",
        "ARROW",
        "TEXT_BALLOON",
        "LINE",
        "FRAME",
        "HIGHLIGHTER",
        "TEXT",
        "BORDER",
        "COLLAGE",
        Proc::SettingsEffectDeepAligner::CLASS_ID,
    };
    // A set merges equal strings, so this first proves that the expected names differ from each
    // other. Without it, a class ID equal to one of the literals would go unnoticed.
    ASSERT_EQ(keys.size(), 17u);
    std::set<std::string> rows;
    for (const auto& [key, row] : StatisticsHelper::GetStatEventList()) {
        rows.insert(key);
        // An empty name means that the row does not rename its event, which the tests of
        // PrepareStatisticsParameters confirm from the outside.
        EXPECT_TRUE(row.name.empty()) << key;
        // Each row needs a callable here, even if it does nothing, since calling an empty
        // std::function throws.
        EXPECT_TRUE(row.preprocess) << key;
    }
    // Comparing whole sets catches an extra row as well as a missing one.
    EXPECT_EQ(rows, keys);
}

TEST(StatisticsEventTable, ToolRowsTranslateTheToolNameUnderItsOwnKey)
{
    namespace Vocabulary = StatisticsVocabulary;
    // The members are references, and one entry below is built from a literal. Its temporary
    // string lives as long as the array because the array is initialised with braces; a
    // constructor taking references would not extend it.
    struct Case {
        const std::string& event;
        const std::string& key;
        const Vocabulary::ValueMap& values;
    };
    const Case cases[] = {
        {Stat::NAME_RESIZE, Stat::KEY_RESIZE_UNITS, Vocabulary::SizeUOMMapping()},
        {Proc::SettingsResizer::CLASS_ID, "UOM", Vocabulary::SizeUOMMapping()},
        {Stat::NAME_SELECTION_TOOL_SELECTED, Stat::KEY_TOOL_NAME,
         Vocabulary::SelectionToolNameMapping()},
        {Stat::NAME_OBJECT_RM_TOOL_APPLIED, Stat::KEY_TOOL_NAME, Vocabulary::InpaintBrushMapping()},
        {Stat::NAME_BACKGROUND_RM_STEP1_TOOL_SELECTED, Stat::KEY_TOOL_NAME,
         Vocabulary::RemoveBackgroundBrushMapping()},
        {Stat::NAME_BACKGROUND_RM_STEP2_TOOL_SELECTED, Stat::KEY_TOOL_NAME,
         Vocabulary::RemoveBackgroundBrushMapping()},
        {Stat::NAME_RETOUCH_TOOL_SELECTED, Stat::KEY_TOOL_NAME, Vocabulary::RetouchBrushMapping()},
    };
    const auto& table = StatisticsHelper::GetStatEventList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // at() throws for a missing key, so a lost row ends the test instead of inserting an empty
        // one.
        const StatEvent& row = table.at(c.event);
        // One rule exactly, so a further translation cannot slip into a row unseen.
        ASSERT_EQ(row.rules.size(), 1u);
        const StatEvent::StatParameter& rule = row.rules.at(c.key);
        // With an empty new key the value is translated and the parameter keeps its name, as when
        // UNITS "1" becomes UNITS "percent".
        EXPECT_TRUE(rule.newKey.empty());
        EXPECT_EQ(rule.values, c.values);
        // A copy, not a reference to the map.
        EXPECT_NE(&rule.values, &c.values);
        // These rows need no preparation, so they hold the Stub function where the shape rows hold
        // a real preprocessor.
        EXPECT_EQ(PreprocessOf(row), &StatEvent::Stub);
    }
}

TEST(StatisticsEventTable, ShapeRowsCarryTheirParameterListAndPreprocessor)
{
    namespace Vocabulary = StatisticsVocabulary;
    using Shape = Helpers::StatisticsShapeHelper;
    // Stands for rows without any rules: their whole effect lies in the preprocessor.
    const Vocabulary::ParameterList none;
    // Five rows share this list: arrow, balloon, line, frame and highlighter. A change to it
    // alters the reports of all five.
    const Vocabulary::ParameterList& line = Vocabulary::LineInfoEventParameterList();
    struct Case {
        const std::string& event;
        const Vocabulary::ParameterList& rules;
        std::vector<std::string> removed;
        Preprocessor preprocess;
    };
    // The highlighter differs from the frame only in removing OutlineColor. Both use the same
    // rules and the same preprocessor.
    const Case cases[] = {
        {Stat::NAME_PASTE_APPLIED,
         Vocabulary::ApplyPasteEventParameterList(),
         {},
         &Shape::ProcessStatisticsParametersPasteApply},
        {Stat::NAME_SHAPE_ARROW, line, {}, &Shape::ProcessStatisticsParametersLine},
        {Stat::NAME_SHAPE_BALLOON, line, {}, &Shape::ProcessStatisticsParametersBalloon},
        {Stat::NAME_SHAPE_LINE, line, {}, &Shape::ProcessStatisticsParametersLine},
        {Stat::NAME_SHAPE_FRAME, line, {}, &Shape::ProcessStatisticsParametersFrame},
        {Stat::NAME_SHAPE_HIGHLIGHTER,
         line,
         {"OutlineColor"},
         &Shape::ProcessStatisticsParametersFrame},
        {Stat::NAME_SHAPE_TEXT,
         Vocabulary::TextInfoEventParameterList(),
         {},
         &Shape::ProcessStatisticsParametersText},
        {Stat::NAME_SHAPE_BORDER, none, {}, &Shape::ProcessStatisticsParametersBorder},
        // Reported without any parameters.
        {Stat::NAME_SHAPE_COLLAGE, none, {}, &StatisticsHelper::RemoveAll},
        {Proc::SettingsEffectDeepAligner::CLASS_ID, none, {}, &StatisticsHelper::RemoveAll},
    };
    const auto& table = StatisticsHelper::GetStatEventList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const StatEvent& row = table.at(c.event);
        // Compared as vectors, so the order of the removed keys counts too.
        EXPECT_EQ(row.removed, c.removed);
        // Equal sizes together with the lookup of each expected key prove that the row has no
        // additional rule.
        ASSERT_EQ(row.rules.size(), c.rules.size());
        for (const auto& [key, rule] : c.rules) {
            const auto found = row.rules.find(key);
            // Must be fatal, because the next lines dereference the iterator.
            ASSERT_NE(found, row.rules.end()) << key;
            EXPECT_EQ(found->second.newKey, rule.newKey);
            EXPECT_EQ(found->second.values, rule.values);
        }
        EXPECT_EQ(PreprocessOf(row), c.preprocess);
    }
}

TEST(StatisticsEventTable, TheResizerRowDropsTheFrameAndModeKeys)
{
    const StatEvent& row = StatisticsHelper::GetStatEventList().at(Proc::SettingsResizer::CLASS_ID);
    // Copied into a set so that the order of the list does not matter. The checks below ask for
    // certain keys and allow the row to remove others as well.
    const std::set<std::string> removed(row.removed.begin(), row.removed.end());
    // All entries of a braced list in a range-for must have one type, hence the explicit
    // std::string around the literals.
    for (const std::string& key :
         {Conf::IPreset::KEY_TYPE_ID, std::string("aspectX"), std::string("aspectY"),
          std::string("frameSize"), std::string("resizeMethod"), std::string("resizeMode"),
          std::string("scaleFactor")})
        EXPECT_EQ(removed.count(key), 1u) << key;
    // The unit has to survive the removal, because it is the one parameter this row translates.
    EXPECT_EQ(removed.count("UOM"), 0u);
}

TEST(StatisticsEventStatParameter, CopiesItsValuesAndNewKey)
{
    std::map<std::string, std::string> values = {{"0", "SOLID"}};
    std::string newKey = "LINE_STYLE";
    // The sources are emptied after the rule is built. A rule that held references would then be
    // empty as well, and a table built from temporary values would dangle.
    const StatEvent::StatParameter rule(values, newKey);
    values.clear();
    newKey.clear();
    EXPECT_EQ(rule.values, (std::map<std::string, std::string>{{"0", "SOLID"}}));
    EXPECT_EQ(rule.newKey, "LINE_STYLE");
}

TEST(PrepareStatisticsParameters, NamedEventsAreCopiedThroughTheirRowUnlessFiltered)
{
    struct Case {
        std::string name;
        StatisticsHelper::Params in;
        bool prepared;
        StatisticsHelper::Params expected;
    };
    // Put into the output before each call to tell the outcomes apart: a refused event leaves it
    // there, while an accepted event replaces it and does not add to it.
    const StatisticsHelper::Params before = {{"before", "kept"}};
    const Case cases[] = {
        {"EFFECT_CLICK_APPLIED", {{"a", "1"}}, false, before},
        // No row: nothing is filtered, not even the effects' filtered keys.
        {"EFFECT_CLICK", {{"implName", "x"}, {"a", "1"}}, true, {{"implName", "x"}, {"a", "1"}}},
        {"SELECTION_TOOL_SELECTED",
         {{"TOOL_NAME", "typePaintEffectsPackageRectangle"}},
         true,
         {{"TOOL_NAME", "FRAME"}}},
        {"COLLAGE", {{"a", "1"}}, true, {}},
    };
    // The selection tool shows the normal path: its value is looked up in the row's map and
    // becomes "FRAME". The collage is still accepted although no parameter is left, so an empty
    // map does not mean a refused event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passed as a local variable, so the test can check afterwards that the call left the name
        // alone.
        std::string name = c.name;
        StatisticsHelper::Params out = before;
        EXPECT_EQ(StatisticsHelper::PrepareStatisticsParameters(name, c.in, out), c.prepared);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(name, c.name);
    }
}

TEST(PrepareStatisticsParameters, AnEffectAddsItsFlattenedSettingsWithoutTheFilteredKeys)
{
    const IEffectSettings::Ptr blur =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    Proc::SettingsEffectBlur settings;
    settings.SetDevX(3.0);
    blur->SetEffectSettings(settings);
    // Two entries that seem to come from an earlier effect. DevX must keep "first" over the blur's
    // own 3.0, while implName is dropped even though this effect did not add it.
    StatisticsHelper::Params params = {{"DevX", "first"}, {"implName", "earlier"}};
    std::string name = "blur";

    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, blur, params));
    EXPECT_EQ(params.at("DevX"), "first") << "an earlier effect's value is kept";
    EXPECT_EQ(params.count("implName"), 0u);
    EXPECT_EQ(params.count("tagEffectSettingsHelper"), 0u);
    // DevX alone would give a size of 1, so at least one more setting of the blur must have been
    // added.
    EXPECT_GT(params.size(), 1u) << "the other settings are reported";

    // The same effect was accepted under another name above, so it is the event name that causes
    // the refusal. The output map must then stay as it was.
    std::string filtered = "EFFECT_CLICK_APPLIED";
    StatisticsHelper::Params untouched = {{"a", "1"}};
    EXPECT_FALSE(StatisticsHelper::PrepareStatisticsParameters(filtered, blur, untouched));
    EXPECT_EQ(untouched, (StatisticsHelper::Params{{"a", "1"}}));
}

TEST(CheckPaintTool, RefusesOnlyTheFilteredTools)
{
    EXPECT_FALSE(StatisticsHelper::CheckPaintTool("typePaintEffectsPackage"));
    EXPECT_TRUE(StatisticsHelper::CheckPaintTool("typePaintSelBrush"));
    // An empty tool name is not on the list and is therefore accepted.
    EXPECT_TRUE(StatisticsHelper::CheckPaintTool(""));
}

TEST(StatisticsEventTable, TheFilterListsAreTheVocabularysOwn)
{
    // Taking the address of the dereferenced member shows that both names lead to one object. A
    // copy with equal contents would fail here, and could later drift from the vocabulary.
    EXPECT_EQ(&*StatisticsHelper::s_filteredEvents, &StatisticsVocabulary::FilteredEvents());
    EXPECT_EQ(&*StatisticsHelper::s_filteredStatisticSettings,
              &StatisticsVocabulary::FilteredStatisticSettings());
    EXPECT_EQ(&*StatisticsHelper::s_filteredParameters,
              &StatisticsVocabulary::FilteredParameters());
    EXPECT_EQ(&*StatisticsHelper::s_filteredPaintTool, &StatisticsVocabulary::FilteredPaintTool());
    EXPECT_EQ(&*StatisticsHelper::s_statEventList, &StatisticsHelper::GetStatEventList());
    // The contents are pinned as well, in order, because the address checks would still pass if an
    // entry were changed.
    EXPECT_EQ(*StatisticsHelper::s_filteredEvents,
              (std::vector<std::string>{Proc::SettingsEffectRemoveBackground::CLASS_ID + "_APPLIED",
                                        "EFFECT_CLICK_APPLIED"}));
    EXPECT_EQ(*StatisticsHelper::s_filteredStatisticSettings,
              (std::vector<std::string>{"BACKGROUND_RM_APPLIED"}));
    EXPECT_EQ(*StatisticsHelper::s_filteredParameters,
              (std::vector<std::string>{"implName", "tagEffectSettingsHelper"}));
    EXPECT_EQ(*StatisticsHelper::s_filteredPaintTool,
              (std::vector<std::string>{"typePaintEffectsPackage"}));
}

TEST(PrepareStatisticsParameters, NamedEventsAreReportedInTheVocabularyOfTheirRow)
{
    struct Case {
        const char* what;
        std::string name;
        StatisticsHelper::Params in;
        StatisticsHelper::Params expected;
    };
    // Values without a translation pass unchanged, such as unit "9" and style "7". A row can also
    // add entries of its own: the line gets PRESET_ID_STYLE "BASIC" with no such input. Others
    // vanish, such as Visible in the pasted picture. For a line, Visible "YES" turns into DELETED
    // "NO", so the meaning is reversed along with the name.
    const Case cases[] = {
        {"resize units", "RESIZE", {{"UNITS", "1"}}, {{"UNITS", "percent"}}},
        {"a unit without a word", "RESIZE", {{"UNITS", "9"}}, {{"UNITS", "9"}}},
        {"a visible line is not deleted",
         "LINE",
         {{"Visible", "YES"}, {"Style", "4"}},
         {{"DELETED", "NO"}, {"LINE_STYLE", "DASH-DOT-DOT"}, {"PRESET_ID_STYLE", "BASIC"}}},
        {"a style without a word",
         "ARROW",
         {{"Style", "7"}, {"PositionX", "YES"}, {"ArrowShape", "0"}},
         {{"LINE_STYLE", "7"}, {"LOCATION_CHANGE", "YES"}, {"PRESET_ID_STYLE", "TAPERED"}}},
        {"a text",
         "TEXT",
         {{"FontEffects", "5"}, {"OutlineSize", "2"}, {"Visible", "NO"}, {"implName", "x"}},
         {{"FONT_STYLE", "BOLD&UNDERLINE"}, {"OUTLINE_WIDTH_CHANGE", "2"}, {"DELETED", "YES"}}},
        {"a highlighter has no outline",
         "HIGHLIGHTER",
         {{"OutlineColor", "1"}, {"Color", "2"}, {"Width", "YES"}},
         {{"COLOR_CHANGE", "2"}, {"RESIZE", "YES"}}},
        // "COLOR_CHANGE" sorts before "Color", so the entry already reported wins.
        {"the first key reported under a name wins",
         "FRAME",
         {{"COLOR_CHANGE", "first"}, {"Color", "second"}},
         {{"COLOR_CHANGE", "first"}}},
        {"a pasted picture",
         "PASTE_APPLIED",
         {{"Shadow", "YES"}, {"RoundingRadius", "3"}, {"Visible", "NO"}},
         {{"SHADOW", "YES"}, {"ROUNDED_CORNERS", "3"}, {"SHADOW_ANGLE_CHANGE", "YES"}}},
        {"a border", "BORDER", {{"Color", "255"}}, {{"Color", "#FF000000"}}},
        {"a collage", "COLLAGE", {{"a", "1"}, {"Color", "2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = c.name;
        // Starts empty for each case, so every entry compared below was produced by this one call.
        StatisticsHelper::Params out;
        ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, c.in, out));
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(name, c.name) << "no row renames its event";
    }
}

TEST(PrepareStatisticsParameters, OneMapMayBeBothInputAndOutput)
{
    std::string name = "RESIZE";
    StatisticsHelper::Params params = {{"UNITS", "3"}, {"other", "x"}};
    // Input and output are the same map here. Clearing the output before the input has been read
    // would lose both entries; instead UNITS is translated and "other", which has no rule,
    // survives.
    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, params, params));
    EXPECT_EQ(params, (StatisticsHelper::Params{{"UNITS", "inches"}, {"other", "x"}}));
}

TEST(PrepareStatisticsParameters, AResizeReportsItsUnitWithoutItsInternalKeys)
{
    const IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsResizer::CLASS_ID);
    // The reference cast throws std::bad_cast if the factory returned another type, so the test
    // stops before touching the members.
    auto& resize = dynamic_cast<ResizeSettings&>(*effect);
    // This is a copy, so the changes made to it reach the effect only through SetEffectSettings
    // below.
    Proc::SettingsResizer resizer = resize.GetTypedSettings();
    // The scale mode writes the scale factor too.
    resizer.SetFrameSizeMode(ResizeSettings::FRAME_SIZE_SCALE);
    resizer.SetScaleFactor(0.5);
    resize.SetEffectSettings(resizer);
    // The unit is a member of ResizeSettings and not part of the resizer settings copied above, so
    // it is set separately. The row turns 3 into "inches".
    resize.unitOfMeasure = 3;
    // A preset the resize came from leaves its type behind in the parameters.
    StatisticsHelper::Params params = {{Conf::IPreset::KEY_TYPE_ID, "resizePreset"}};
    std::string name = "resizer";

    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, effect, params));
    EXPECT_EQ(params.at("UOM"), "inches");
    // The preset's type was in the map before the call, so the removal has to cover the whole map
    // and not just what this effect added.
    for (const std::string& key :
         {Conf::IPreset::KEY_TYPE_ID, std::string("frameSize"), std::string("resizeMode"),
          std::string("resizeMethod"), std::string("scaleFactor"), std::string("implName")})
        EXPECT_EQ(params.count(key), 0u) << key;
    EXPECT_EQ(params.at("cropTop"), "0") << "the other settings are reported";
}

TEST(PrepareStatisticsParameters, ADeepAlignerClearsWhatTheEffectsBeforeItAdded)
{
    const IEffectSettings::Ptr blur =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    const IEffectSettings::Ptr aligner =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectDeepAligner::CLASS_ID);
    // One map goes through all three calls, the way the settings of several effects gather in one
    // report.
    StatisticsHelper::Params params;
    std::string name = "application";
    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, blur, params));
    ASSERT_FALSE(params.empty());
    // The aligner's row removes everything, including what the blur added before it. The call
    // still returns true, so the event itself is reported.
    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, aligner, params));
    EXPECT_TRUE(params.empty());
    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, blur, params));
    EXPECT_FALSE(params.empty()) << "an effect after it adds its own again";
}

TEST(PrepareStatisticsParameters, ATreeGivesItsScalarChildrenAsText)
{
    Core::Property tree{std::string()};
    tree["on"].SetBool(true);
    tree["off"].SetBool(false);
    tree["count"].SetInt64(-12);
    tree["ratio"].SetDouble(0.25);
    tree["whole"].SetDouble(3.0);
    tree["name"].SetString("abc");
    // The empty string does not appear in the expected result, so an empty text is left out and
    // not reported as an empty value.
    tree["empty"].SetString("");
    tree["kept"].SetString("new");
    // The object, the list and the child without a value are all absent from the result: the
    // conversion takes the direct scalar children and does not descend.
    tree["object"]["inner"].SetInt64(1);
    tree["list"].MakeArray();
    tree["list"].AddChild().SetInt64(2);
    tree["nothing"];
    // This key is also in the tree with the value "new". The entry already in the map wins, as it
    // does for effect settings.
    StatisticsHelper::Params params = {{"kept", "old"}};

    StatisticsHelper::PrepareStatisticsParameters(tree, params);
    // Numbers in the property's own text form: the shortest text that reads back the same.
    EXPECT_EQ(params, (StatisticsHelper::Params{{"on", "YES"},
                                                {"off", "NO"},
                                                {"count", "-12"},
                                                {"ratio", "0.25"},
                                                {"whole", "3"},
                                                {"name", "abc"},
                                                {"kept", "old"}}));
}
