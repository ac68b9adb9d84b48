// The tracker: statistics parameters only the engine can gather, and one-time events.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreUtil/CoreEvents.h"
#include "Applications/Daxen/Foundation/DaxenException.h"

#include "Applications/Daxen/Helpers/StatisticsHelper.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/OwnedThread.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertyValueToString.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// The event of a shape item by its kind, searched from the first row; kinds without a row
// send none.
struct ShapeEvent {
    ShapeType type;
    const std::string* name;
};
const ShapeEvent SHAPE_EVENTS[] = {
    {ShapeType::ARROW, &IStatisticsEventHandler::NAME_SHAPE_ARROW},
    {ShapeType::BALLOON, &IStatisticsEventHandler::NAME_SHAPE_BALLOON},
    {ShapeType::BORDER, &IStatisticsEventHandler::NAME_SHAPE_BORDER},
    {ShapeType::COLLAGE, &IStatisticsEventHandler::NAME_SHAPE_COLLAGE},
    {ShapeType::ELLIPSE, &IStatisticsEventHandler::NAME_SHAPE_FRAME},
    {ShapeType::GROUP, &IStatisticsEventHandler::NAME_SHAPE_GROUPED},
    {ShapeType::LINE, &IStatisticsEventHandler::NAME_SHAPE_LINE},
    {ShapeType::MARKER, &IStatisticsEventHandler::NAME_SHAPE_HIGHLIGHTER},
    {ShapeType::PIXMAP, &IStatisticsEventHandler::NAME_PASTE_APPLIED},
    {ShapeType::RECTANGLE, &IStatisticsEventHandler::NAME_SHAPE_FRAME},
    {ShapeType::SHAPED_ARROW, &IStatisticsEventHandler::NAME_SHAPE_ARROW},
    {ShapeType::TEXT, &IStatisticsEventHandler::NAME_SHAPE_TEXT},
};

// Top-level keys of a stored shape that say nothing about how the user drew it.
const std::string* const REMOVED_SHAPE_KEYS[] = {
    &SerializeNames::ToolsId::TOOL_NAME,
    &SerializeNames::ToolsId::PRESERVE_TOOL_ID,
    &SerializeNames::InfoTypeBase::PRESET_ID,
    &SerializeNames::InfoTypeBase::INDEX,
    &SerializeNames::InfoTypeBase::SAVED,
    &SerializeNames::InfoTypeBase::ZVALUE,
    &SerializeNames::InfoTypeBase::CHANGE_TYPE,
    &SerializeNames::InfoTypeBase::INFO_TYPE_BASE_TOOL_NAME,
    &SerializeNames::RenderingTypeBase::PROJECTION,
    &SerializeNames::RenderingTypeBase::PROJECTION_FACTOR,
    &SerializeNames::RenderingTypeBase::SCALE,
    &SerializeNames::RenderingTypeBase::SHEAR,
    &SerializeNames::RenderingTypeArrowInfo::ARROW_TYPE_HEAD,
    &SerializeNames::RenderingTypeArrowInfo::ARROW_TYPE_TAIL,
    &SerializeNames::RenderingTypeTextInfo::BORDER_COLOR,
    &SerializeNames::RenderingTypeTextInfo::BACKGROUND_COLOR,
    &SerializeNames::RenderingTypeTextInfo::TEXT,
    &SerializeNames::RenderingTypeBorderInfo::SHAPE,
};

// The save parameters that tell which kinds of shape the current step shows.
struct ShapeFlag {
    ShapeType type;
    const std::string* key;
};
const ShapeFlag SAVE_SHAPE_FLAGS[] = {
    {ShapeType::ARROW, &IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_ARROWS},
    {ShapeType::LINE, &IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_LINES},
    {ShapeType::RECTANGLE, &IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_FRAMES},
    {ShapeType::MARKER, &IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_HIGHLIGHTERS},
    {ShapeType::TEXT, &IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_TEXTS},
};

// The save parameters that tell whether some step of the history was made by an application
// of this statistics name.
struct StepFlag {
    const std::string* statisticsName;
    const std::string* key;
};
const StepFlag SAVE_STEP_FLAGS[] = {
    {&Proc::SettingsEffectCrop::CLASS_ID, &IStatisticsEventHandler::KEY_SAVING_IMAGE_CROPPED},
    {&IStatisticsEventHandler::NAME_COPYPASTE_APPLIED,
     &IStatisticsEventHandler::KEY_SAVING_IMAGE_ACT_AFTER_SELECT},
};

const std::string& YesNo(bool yes)
{
    return yes ? IStatisticsEventHandler::VAL_YES : IStatisticsEventHandler::VAL_NO;
}

std::string ShapeEventName(ShapeType type)
{
    for (const ShapeEvent& row : SHAPE_EVENTS)
        if (row.type == type)
            return *row.name;
    return std::string();
}

// The top-level children of a stored shape that are not reported, found once by name.
using Skipped = std::vector<const Core::Property*>;

// A serialiser writes each key of a node once, so the first child of a name is the only one.
Skipped RemovedChildren(const Core::Property& tree)
{
    Skipped skipped;
    for (const std::string* key : REMOVED_SHAPE_KEYS)
        if (const Core::Property* child = tree.Find(*key))
            skipped.push_back(child);
    return skipped;
}

// The whole tree as flat parameters: a node with named children gives those children under
// their own names, flags give YES or NO, any other node the text of its value (kept even when
// empty), and the first occurrence of a name wins. The skipped children count as taken out of
// the tree.
void FillParams(const Core::Property& node, IDaxenTracker::Params& params, const Skipped& skipped)
{
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        const Core::Property& child = node.GetChild(i);
        if (std::find(skipped.begin(), skipped.end(), &child) != skipped.end())
            continue;
        if (child.GetChildCount() != 0 && !child.GetChild(0).GetName().empty()) {
            FillParams(child, params, skipped);
            continue;
        }
        const auto [entry, added] = params.try_emplace(child.GetName());
        if (!added)
            continue;
        entry->second = child.GetType() == Core::Property::Type::Bool
                            ? YesNo(child.GetBool())
                            : Core::PropertyValueToString(child);
    }
}

} // namespace

void DaxenImpl::FillSaveStatParams(Params& params) const
{
    Params flags;
    for (const ShapeFlag& row : SAVE_SHAPE_FLAGS)
        flags.emplace(*row.key, YesNo(undo->GetShapeActiveItemCount(row.type) != 0));
    flags.emplace(IStatisticsEventHandler::KEY_SAVING_IMAGE_ADDED_EDITED, YesNo(HasChange()));
    bool found[std::size(SAVE_STEP_FLAGS)] = {};
    const unsigned current = undo->GetCurrentIndex();
    for (unsigned step = 0; step <= current; ++step) {
        // A copy: a detached application may replace the step meanwhile.
        const std::string name = undo->CopySettings(step).effects.statistic.name;
        for (std::size_t row = 0; row < std::size(SAVE_STEP_FLAGS); ++row)
            found[row] = found[row] || name == *SAVE_STEP_FLAGS[row].statisticsName;
    }
    for (std::size_t row = 0; row < std::size(SAVE_STEP_FLAGS); ++row)
        flags.emplace(*SAVE_STEP_FLAGS[row].key, YesNo(found[row]));
    std::string name = IStatisticsEventHandler::NAME_SAVING_IMAGE;
    Params result;
    if (Helpers::StatisticsHelper::PrepareStatisticsParameters(name, flags, result))
        params.insert(result.begin(), result.end());
}

IDaxenTracker::Params DaxenImpl::GetProgramErrorParams() const
{
    Params params;
    try {
        // The frame is read first: without it the parameters hold the error alone.
        if (!undo)
            DAXEN_THROW(DaxenException("no history"));
        const Conf::FrameInfo info = undo->GetVideoInfo(CURRENT_STEP);
        // A host's thread names the file as the save settings do now; an engine thread, as they
        // did when its work was started.
        if (!Core::IsOwnedThread()) {
            params[IStatisticsEventHandler::KEY_FILE_NAME] =
                saveSettings.Read([](const SettingsSave& save) { return save.fileName; });
        } else {
            const std::lock_guard<std::mutex> lock(reportMutex);
            params[IStatisticsEventHandler::KEY_FILE_NAME] = reportFileName;
        }
        params[IStatisticsEventHandler::KEY_WIDTH] =
            std::to_string(static_cast<std::uint32_t>(info.width));
        params[IStatisticsEventHandler::KEY_HEIGHT] =
            std::to_string(static_cast<std::uint32_t>(info.height));
    } catch (...) {
        const std::string text = CoreUtil::FailureMessage();
        LOG(WARNING) << "Cannot get error parameters: " << text;
        params[IStatisticsEventHandler::KEY_ERROR] = text;
    }
    return params;
}

void DaxenImpl::TrackOnce(const std::string& name, const Params& params)
{
    const CommandHold alive(*this);
    StatisticsHandlers().PerformForEachEventHandler(
        [&](IStatisticsEventHandler& handler) { handler.TrackOnce(name, params); });
}

std::string DaxenImpl::GetShapeStatParams(const ShapeInfo& shape, Params& params) const
{
    params.clear();
    // A shape without an event, or one the history does not hold, sends none.
    std::string name = shape ? ShapeEventName(shape->GetShapeType()) : std::string();
    const std::int32_t index = shape ? shape->GetIndex() : -1;
    if (name.empty() || index < 0 ||
        static_cast<unsigned>(index) >= undo->GetShapeItemCount(ShapeType::ALL))
        return std::string();
    const ShapeInfo stored = undo->GetShapeItemInfo(static_cast<unsigned>(index), CURRENT_STEP);
    if (!stored)
        return std::string();
    Core::Property tree{std::string()};
    const SP<Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(tree);
    // Values equal to their defaults are reported too.
    serializer->WriteDefaultsFlag() = true;
    stored.Serialize(serializer);

    Params found;
    if (const Core::Property* preset = tree.Find(SerializeNames::InfoTypeBase::PRESET_ID)) {
        const std::string presetId = Core::PropertyValueToString(*preset);
        if (!presetId.empty())
            found.emplace(IStatisticsEventHandler::KEY_SHAPE_PRESET_ID, presetId);
    }
    FillParams(tree, found, RemovedChildren(tree));
    // In place: the gathered map is not needed apart from its processed form.
    Helpers::StatisticsHelper::PrepareStatisticsParameters(name, found, found);
    params = std::move(found);
    return name;
}

} // namespace Daxen
} // namespace Kelvor
