// The statistics event table: its rows, the rules each row copies from the value maps and
// parameter lists, and the two plain preprocessors.
#include "Applications/Daxen/Helpers/StatisticsHelper.h"

#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Helpers::StatisticsHelper;
using StatEvent = StatisticsHelper::StatEvent;
using Stat = IStatisticsEventHandler;

namespace {

enum class Preprocessed { KEPT, CLEARED };

// What a row's preprocessor leaves of a parameter map.
Preprocessed RunPreprocess(const StatEvent& row)
{
    StatisticsHelper::Params params = {{"Color", "1"}};
    row.preprocess(params);
    return params.empty() ? Preprocessed::CLEARED : Preprocessed::KEPT;
}

} // namespace

TEST(StatisticsEventTable, HoldsExactlyTheSeventeenRows)
{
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
    ASSERT_EQ(keys.size(), 17u);
    std::set<std::string> rows;
    for (const auto& [key, row] : StatisticsHelper::GetStatEventList()) {
        rows.insert(key);
        EXPECT_TRUE(row.name.empty()) << key;
        EXPECT_TRUE(row.preprocess) << key;
    }
    EXPECT_EQ(rows, keys);
}

TEST(StatisticsEventTable, ToolRowsTranslateTheToolNameUnderItsOwnKey)
{
    namespace Vocabulary = StatisticsVocabulary;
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
        const StatEvent& row = table.at(c.event);
        ASSERT_EQ(row.rules.size(), 1u);
        const StatEvent::StatParameter& rule = row.rules.at(c.key);
        EXPECT_TRUE(rule.newKey.empty());
        EXPECT_EQ(rule.values, c.values);
        // A copy, not a reference to the map.
        EXPECT_NE(&rule.values, &c.values);
        EXPECT_EQ(RunPreprocess(row), Preprocessed::KEPT);
    }
}

TEST(StatisticsEventTable, ShapeRowsCarryTheirParameterListAndPreprocessor)
{
    namespace Vocabulary = StatisticsVocabulary;
    const Vocabulary::ParameterList none;
    struct Case {
        const std::string& event;
        const Vocabulary::ParameterList& rules;
        std::vector<std::string> removed;
        Preprocessed preprocessed;
    };
    const Case cases[] = {
        {Stat::NAME_PASTE_APPLIED,
         Vocabulary::ApplyPasteEventParameterList(),
         {},
         Preprocessed::KEPT},
        {Stat::NAME_SHAPE_ARROW, Vocabulary::LineInfoEventParameterList(), {}, Preprocessed::KEPT},
        {Stat::NAME_SHAPE_BALLOON,
         Vocabulary::LineInfoEventParameterList(),
         {},
         Preprocessed::KEPT},
        {Stat::NAME_SHAPE_LINE, Vocabulary::LineInfoEventParameterList(), {}, Preprocessed::KEPT},
        {Stat::NAME_SHAPE_FRAME, Vocabulary::LineInfoEventParameterList(), {}, Preprocessed::KEPT},
        {Stat::NAME_SHAPE_HIGHLIGHTER,
         Vocabulary::LineInfoEventParameterList(),
         {"OutlineColor"},
         Preprocessed::KEPT},
        {Stat::NAME_SHAPE_TEXT, Vocabulary::TextInfoEventParameterList(), {}, Preprocessed::KEPT},
        {Stat::NAME_SHAPE_BORDER, none, {}, Preprocessed::KEPT},
        // Reported without any parameters.
        {Stat::NAME_SHAPE_COLLAGE, none, {}, Preprocessed::CLEARED},
        {Proc::SettingsEffectDeepAligner::CLASS_ID, none, {}, Preprocessed::CLEARED},
    };
    const auto& table = StatisticsHelper::GetStatEventList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const StatEvent& row = table.at(c.event);
        EXPECT_EQ(row.removed, c.removed);
        ASSERT_EQ(row.rules.size(), c.rules.size());
        for (const auto& [key, rule] : c.rules) {
            const auto found = row.rules.find(key);
            ASSERT_NE(found, row.rules.end()) << key;
            EXPECT_EQ(found->second.newKey, rule.newKey);
            EXPECT_EQ(found->second.values, rule.values);
        }
        EXPECT_EQ(RunPreprocess(row), c.preprocessed);
    }
}

TEST(StatisticsEventTable, TheResizerRowDropsTheFrameAndModeKeys)
{
    const StatEvent& row = StatisticsHelper::GetStatEventList().at(Proc::SettingsResizer::CLASS_ID);
    const std::set<std::string> removed(row.removed.begin(), row.removed.end());
    for (const char* key :
         {"aspectX", "aspectY", "frameSize", "resizeMethod", "resizeMode", "scaleFactor"})
        EXPECT_EQ(removed.count(key), 1u) << key;
    EXPECT_EQ(removed.count("UOM"), 0u);
}

TEST(StatisticsEventStatParameter, CopiesItsValuesAndNewKey)
{
    std::map<std::string, std::string> values = {{"0", "SOLID"}};
    std::string newKey = "LINE_STYLE";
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    StatisticsHelper::Params params = {{"DevX", "first"}, {"implName", "earlier"}};
    std::string name = "blur";

    ASSERT_TRUE(StatisticsHelper::PrepareStatisticsParameters(name, blur, params));
    EXPECT_EQ(params.at("DevX"), "first") << "an earlier effect's value is kept";
    EXPECT_EQ(params.count("implName"), 0u);
    EXPECT_EQ(params.count("tagEffectSettingsHelper"), 0u);
    EXPECT_GT(params.size(), 1u) << "the other settings are reported";

    std::string filtered = "EFFECT_CLICK_APPLIED";
    StatisticsHelper::Params untouched = {{"a", "1"}};
    EXPECT_FALSE(StatisticsHelper::PrepareStatisticsParameters(filtered, blur, untouched));
    EXPECT_EQ(untouched, (StatisticsHelper::Params{{"a", "1"}}));
}

TEST(CheckPaintTool, RefusesOnlyTheFilteredTools)
{
    EXPECT_FALSE(StatisticsHelper::CheckPaintTool("typePaintEffectsPackage"));
    EXPECT_TRUE(StatisticsHelper::CheckPaintTool("typePaintSelBrush"));
    EXPECT_TRUE(StatisticsHelper::CheckPaintTool(""));
}
