#include "Applications/Daxen/Helpers/StatisticsHelper.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/EffectSettings/All.h"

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

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
