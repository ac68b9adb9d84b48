#include "Applications/Daxen/Helpers/StatisticsHelper.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

StatisticsHelper::StatEvent::StatEvent(const std::vector<std::string>& removed,
                                       const std::map<std::string, StatParameter>& rules,
                                       const std::string& name, Preprocess preprocess)
    : removed(removed), rules(rules), name(name), preprocess(std::move(preprocess))
{
}

void StatisticsHelper::StatEvent::Stub(Params&) {}

void StatisticsHelper::StatEvent::Process(std::string& eventName, Params& params) const
{
    preprocess(params);
    const StatisticsVocabulary::Filter& filtered = StatisticsVocabulary::FilteredParameters();
    Params result;
    for (const auto& [key, value] : params) {
        if (StatisticsVocabulary::Contains(removed, key) ||
            StatisticsVocabulary::Contains(filtered, key))
            continue;
        const auto rule = rules.find(key);
        if (rule == rules.end()) {
            result.emplace(key, value);
            continue;
        }
        const auto translated = rule->second.values.find(value);
        result.emplace(rule->second.newKey.empty() ? key : rule->second.newKey,
                       translated == rule->second.values.end() ? value : translated->second);
    }
    if (!name.empty())
        eventName = name;
    params = std::move(result);
}

void StatisticsHelper::RemoveAll(Params& params)
{
    params.clear();
}

const std::map<std::string, StatisticsHelper::StatEvent>& StatisticsHelper::GetStatEventList()
{
    using Stat = IStatisticsEventHandler;
    using Rules = std::map<std::string, StatEvent::StatParameter>;
    namespace Vocabulary = StatisticsVocabulary;

    // The shape rows run StatEvent::Stub until the shape preprocessors exist.
    static const std::map<std::string, StatEvent> s_statEventList = [] {
        const auto toolRule = [](const Vocabulary::ValueMap& tools) {
            return Rules{{Stat::KEY_TOOL_NAME, StatEvent::StatParameter(tools, "")}};
        };
        const Rules sizeUnitsRule = {
            {Stat::KEY_RESIZE_UNITS, StatEvent::StatParameter(Vocabulary::SizeUOMMapping(), "")}};
        const Rules resizerUnitsRule = {
            {ResizeSettings::UOM, StatEvent::StatParameter(Vocabulary::SizeUOMMapping(), "")}};
        const std::vector<std::string> resizerRemoved = {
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
        const auto add = [&rows](const std::string& key, StatEvent row) {
            rows.emplace(key, std::move(row));
        };
        add(Stat::NAME_RESIZE, StatEvent(none, sizeUnitsRule, "", stub));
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
        add(Stat::NAME_PASTE_APPLIED,
            StatEvent(none, Vocabulary::ApplyPasteEventParameterList(), "", stub));
        for (const std::string* shape : {&Stat::NAME_SHAPE_ARROW, &Stat::NAME_SHAPE_BALLOON,
                                         &Stat::NAME_SHAPE_LINE, &Stat::NAME_SHAPE_FRAME})
            add(*shape, StatEvent(none, Vocabulary::LineInfoEventParameterList(), "", stub));
        // A highlighter has no outline to report.
        add(Stat::NAME_SHAPE_HIGHLIGHTER,
            StatEvent({SerializeNames::RenderingTypeBase::OUTLINE_COLOR},
                      Vocabulary::LineInfoEventParameterList(), "", stub));
        add(Stat::NAME_SHAPE_TEXT,
            StatEvent(none, Vocabulary::TextInfoEventParameterList(), "", stub));
        add(Stat::NAME_SHAPE_BORDER, StatEvent(none, noRules, "", stub));
        add(Stat::NAME_SHAPE_COLLAGE, StatEvent(none, noRules, "", removeAll));
        add(Proc::SettingsEffectDeepAligner::CLASS_ID, StatEvent(none, noRules, "", removeAll));
        return rows;
    }();
    return s_statEventList;
}

bool StatisticsHelper::PrepareStatisticsParameters(std::string& name, const Params& in, Params& out)
{
    if (StatisticsVocabulary::Contains(StatisticsVocabulary::FilteredEvents(), name))
        return false;
    if (&in != &out)
        out = in;
    const auto row = GetStatEventList().find(name);
    if (row != GetStatEventList().end())
        row->second.Process(name, out);
    return true;
}

bool StatisticsHelper::PrepareStatisticsParameters(std::string& name,
                                                   const SP<const IEffectSettings>& effect,
                                                   Params& params)
{
    if (StatisticsVocabulary::Contains(StatisticsVocabulary::FilteredEvents(), name))
        return false;
    Core::Property tree{std::string()};
    effect->Serialize(Quessa::SerializerProperty::Create(tree));
    // Only the top level is reported: flags as YES or NO, numbers and texts as text.
    for (std::size_t i = 0; i < tree.GetChildCount(); ++i) {
        const Core::Property& child = tree.GetChild(i);
        std::string text;
        if (child.GetType() == Core::Property::Type::Bool)
            text = child.GetBool() ? IStatisticsEventHandler::VAL_YES
                                   : IStatisticsEventHandler::VAL_NO;
        else if (child.HasValue() && child.GetChildCount() == 0)
            text = child.GetString();
        if (!text.empty())
            params.emplace(child.GetName(), text);
    }
    const auto row = GetStatEventList().find(effect->GetClassId());
    if (row != GetStatEventList().end()) {
        row->second.Process(name, params);
        return true;
    }
    for (const std::string& key : StatisticsVocabulary::FilteredParameters())
        params.erase(key);
    return true;
}

bool StatisticsHelper::CheckPaintTool(const std::string& toolName)
{
    return !StatisticsVocabulary::Contains(StatisticsVocabulary::FilteredPaintTool(), toolName);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
