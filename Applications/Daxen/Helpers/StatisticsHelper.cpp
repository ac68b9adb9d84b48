/*
 * Turns raw statistics parameters into the ones that are reported. A filtered event name ends the
 * work before anything changes. Otherwise the parameters come from a given map or from an effect's
 * serialized settings, and the table row found by event name or effect class id runs over them:
 * its preprocessor first, then removal, translation of values and renaming. The tables are reached
 * through views that hold function addresses, so using them does not depend on the order in which
 * static objects are built.
 */
#include "Applications/Daxen/Helpers/StatisticsHelper.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/Helpers/StatisticsShapeHelper.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/Preset.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertyValueToString.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

// Constant-initialised: each holds only the address of the function that builds its table.
const StatisticsHelper::TableView<StatisticsHelper::Filter> StatisticsHelper::s_filteredEvents{
    &StatisticsVocabulary::FilteredEvents};
const StatisticsHelper::TableView<StatisticsHelper::Filter>
    StatisticsHelper::s_filteredStatisticSettings{&StatisticsVocabulary::FilteredStatisticSettings};
const StatisticsHelper::TableView<StatisticsHelper::Filter> StatisticsHelper::s_filteredParameters{
    &StatisticsVocabulary::FilteredParameters};
const StatisticsHelper::TableView<StatisticsHelper::Filter> StatisticsHelper::s_filteredPaintTool{
    &StatisticsVocabulary::FilteredPaintTool};
const StatisticsHelper::TableView<std::map<std::string, StatisticsHelper::StatEvent>>
    StatisticsHelper::s_statEventList{&StatisticsHelper::GetStatEventList};

StatisticsHelper::StatEvent::StatEvent(const std::vector<std::string>& removed,
                                       const std::map<std::string, StatParameter>& rules,
                                       const std::string& name, Preprocess preprocess)
    : removed(removed), rules(rules), name(name), preprocess(std::move(preprocess))
{
}

// Rows that need no preparation use this function, because Process calls the preprocessor
// unconditionally and an empty std::function would throw.
void StatisticsHelper::StatEvent::Stub(Params&) {}

void StatisticsHelper::StatEvent::Process(std::string& eventName, Params& params) const
{
    // Must come before the walk: a preprocessor may add, merge or erase keys, and the removal and
    // the rules have to see its outcome, such as a merged change flag, not the raw keys.
    preprocess(params);
    const Filter& filtered = *s_filteredParameters;
    // The entries move into the result whole, so no key or value is copied; one that meets a
    // key already reported is dropped, and the first in key order wins.
    // The rules and the parameters share their key order, so one walk finds every rule.
    Params result;
    auto rule = rules.begin();
    for (auto entry = params.begin(); entry != params.end();) {
        // The loop steps on before the entry is used, since extracting it takes it out of params;
        // iterators to the other entries stay valid.
        const auto current = entry++;
        const std::string& key = current->first;
        if (StatisticsVocabulary::Contains(removed, key) ||
            StatisticsVocabulary::Contains(filtered, key))
            continue;
        // The rule position only moves forward. With rules for B and D and parameters A, B, C, D,
        // it waits at B during A, matches B, moves to D during C and matches D.
        while (rule != rules.end() && rule->first < key)
            ++rule;
        // Taking the node out is what allows its key to be changed; the key of an entry inside a
        // map is const.
        auto node = params.extract(current);
        if (rule != rules.end() && rule->first == node.key()) {
            // The lookup uses the incoming value, and a value without a translation stays as it
            // is. Translation and renaming are independent, so a rule may do either one alone.
            const auto translated = rule->second.values.find(node.mapped());
            if (translated != rule->second.values.end())
                node.mapped() = translated->second;
            // A renamed key may belong elsewhere in the order. The end position passed to insert
            // is only a hint, so the map still places such a key correctly.
            if (!rule->second.newKey.empty())
                node.key() = rule->second.newKey;
        }
        // Kept keys arrive in ascending order, so the end is their place.
        result.insert(result.end(), std::move(node));
    }
    if (!name.empty())
        eventName = name;
    // What is left in params by now are the removed entries, and this assignment discards them.
    params = std::move(result);
}

void StatisticsHelper::RemoveAll(Params& params)
{
    params.clear();
}

const std::map<std::string, StatisticsHelper::StatEvent>& StatisticsHelper::GetStatEventList()
{
    using Stat = IStatisticsEventHandler;
    using Shape = StatisticsShapeHelper;
    using Rules = std::map<std::string, StatEvent::StatParameter>;
    namespace Vocabulary = StatisticsVocabulary;

    // The lambda runs once, on the first call, and the language makes other threads wait until the
    // table is complete. Rows hold copies of the local lists and rules, so nothing in them refers
    // to these locals afterwards.
    static const std::map<std::string, StatEvent> s_statEventList = [] {
        // The tool events share this shape of rule: one key whose value is translated, with only
        // the value map differing between them.
        const auto toolRule = [](const Vocabulary::ValueMap& tools) {
            return Rules{{Stat::KEY_TOOL_NAME, StatEvent::StatParameter(tools, "")}};
        };
        const Rules sizeUnitsRule = {
            {Stat::KEY_RESIZE_UNITS, StatEvent::StatParameter(Vocabulary::SizeUOMMapping(), "")}};
        const Rules resizerUnitsRule = {
            {ResizeSettings::UOM, StatEvent::StatParameter(Vocabulary::SizeUOMMapping(), "")}};
        // Removal is tested before the rules, so a key listed here would never reach one. The
        // units key is not listed, which leaves it for resizerUnitsRule to translate.
        const std::vector<std::string> resizerRemoved = {
            Conf::IPreset::KEY_TYPE_ID,
            Conf::IFormatCodecVideo::TAG_ASPECTX,
            Conf::IFormatCodecVideo::TAG_ASPECTY,
            ResizeSettings::FRAME_SIZE_MODE,
            ResizeSettings::METHOD,
            ResizeSettings::MODE,
            ResizeSettings::SCALE_FACTOR,
        };
        const std::vector<std::string> none;
        const Rules noRules;
        const StatEvent::Preprocess stub = &StatEvent::Stub;
        const StatEvent::Preprocess removeAll = &StatisticsHelper::RemoveAll;

        std::map<std::string, StatEvent> rows;
        // emplace does not overwrite, so if a key were added twice its first row would stay.
        const auto add = [&rows](const std::string& key, StatEvent row) {
            rows.emplace(key, std::move(row));
        };
        add(Stat::NAME_RESIZE, StatEvent(none, sizeUnitsRule, "", stub));
        // This key is an effect class id, not an event name; the overload that takes an effect
        // looks its row up by that id.
        add(Proc::SettingsResizer::CLASS_ID, StatEvent(resizerRemoved, resizerUnitsRule, "", stub));
        add(Stat::NAME_SELECTION_TOOL_SELECTED,
            StatEvent(none, toolRule(Vocabulary::SelectionToolNameMapping()), "", stub));
        add(Stat::NAME_OBJECT_RM_TOOL_APPLIED,
            StatEvent(none, toolRule(Vocabulary::InpaintBrushMapping()), "", stub));
        add(Stat::NAME_BACKGROUND_RM_STEP1_TOOL_SELECTED,
            StatEvent(none, toolRule(Vocabulary::RemoveBackgroundBrushMapping()), "", stub));
        add(Stat::NAME_BACKGROUND_RM_STEP2_TOOL_SELECTED,
            StatEvent(none, toolRule(Vocabulary::RemoveBackgroundBrushMapping()), "", stub));
        add(Stat::NAME_RETOUCH_TOOL_SELECTED,
            StatEvent(none, toolRule(Vocabulary::RetouchBrushMapping()), "", stub));
        add(Stat::NAME_PASTE_APPLIED, StatEvent(none, Vocabulary::ApplyPasteEventParameterList(),
                                                "", &Shape::ProcessStatisticsParametersPasteApply));
        // These shapes share one parameter list and differ only in the preprocessor that runs
        // before it.
        const auto lineRow = [&none](StatEvent::Preprocess preprocess) {
            return StatEvent(none, Vocabulary::LineInfoEventParameterList(), "",
                             std::move(preprocess));
        };
        add(Stat::NAME_SHAPE_ARROW, lineRow(&Shape::ProcessStatisticsParametersLine));
        add(Stat::NAME_SHAPE_BALLOON, lineRow(&Shape::ProcessStatisticsParametersBalloon));
        add(Stat::NAME_SHAPE_LINE, lineRow(&Shape::ProcessStatisticsParametersLine));
        add(Stat::NAME_SHAPE_FRAME, lineRow(&Shape::ProcessStatisticsParametersFrame));
        // A highlighter has no outline to report.
        add(Stat::NAME_SHAPE_HIGHLIGHTER,
            StatEvent({SerializeNames::RenderingTypeBase::OUTLINE_COLOR},
                      Vocabulary::LineInfoEventParameterList(), "",
                      &Shape::ProcessStatisticsParametersFrame));
        add(Stat::NAME_SHAPE_TEXT, StatEvent(none, Vocabulary::TextInfoEventParameterList(), "",
                                             &Shape::ProcessStatisticsParametersText));
        add(Stat::NAME_SHAPE_BORDER,
            StatEvent(none, noRules, "", &Shape::ProcessStatisticsParametersBorder));
        add(Stat::NAME_SHAPE_COLLAGE, StatEvent(none, noRules, "", removeAll));
        // Since the row runs over the whole map, this also clears what earlier effects have
        // gathered in it.
        add(Proc::SettingsEffectDeepAligner::CLASS_ID, StatEvent(none, noRules, "", removeAll));
        return rows;
    }();
    return s_statEventList;
}

bool StatisticsHelper::PrepareStatisticsParameters(std::string& name, const Params& in, Params& out)
{
    if (StatisticsVocabulary::Contains(*s_filteredEvents, name))
        return false;
    if (&in != &out)
        out = in;
    // The lookup has to precede Process, which may replace name.
    const auto row = s_statEventList->find(name);
    if (row != s_statEventList->end())
        row->second.Process(name, out);
    return true;
}

bool StatisticsHelper::PrepareStatisticsParameters(std::string& name,
                                                   const SP<const IEffectSettings>& effect,
                                                   Params& params)
{
    if (StatisticsVocabulary::Contains(*s_filteredEvents, name))
        return false;
    // The settings are serialized into a temporary tree and flattened from there into params.
    // effect is dereferenced without a test, so it must not be null.
    Core::Property tree{std::string()};
    effect->Serialize(Quessa::SerializerProperty::Create(tree));
    PrepareStatisticsParameters(tree, params);
    // The row runs over everything gathered so far, the earlier effects' parameters included.
    const auto row = s_statEventList->find(effect->GetClassId());
    if (row != s_statEventList->end()) {
        // Process drops the filtered parameters itself, so this path returns before the loop
        // below.
        row->second.Process(name, params);
        return true;
    }
    // Without a row no other step would apply the filter, so it is done here directly, again over
    // the whole map.
    for (const std::string& key : *s_filteredParameters)
        params.erase(key);
    return true;
}

void StatisticsHelper::PrepareStatisticsParameters(const Core::Property& tree, Params& params)
{
    for (std::size_t i = 0; i < tree.GetChildCount(); ++i) {
        const Core::Property& child = tree.GetChild(i);
        std::string text;
        // Flags are tested first so that they get the same "YES" and "NO" constants that the shape
        // preprocessors compare with, instead of the general text form of a value.
        if (child.GetType() == Core::Property::Type::Bool)
            text = child.GetBool() ? IStatisticsEventHandler::VAL_YES
                                   : IStatisticsEventHandler::VAL_NO;
        else if (child.GetChildCount() == 0)
            text = Core::PropertyValueToString(child);
        if (!text.empty())
            params.emplace(child.GetName(), std::move(text));
    }
}

bool StatisticsHelper::CheckPaintTool(const std::string& toolName)
{
    return !StatisticsVocabulary::Contains(*s_filteredPaintTool, toolName);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
