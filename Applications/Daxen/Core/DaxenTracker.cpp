// The tracker: statistics parameters only the engine can gather, and one-time events.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include "Applications/Daxen/Helpers/StatisticsHelper.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Core/Property.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <glog/logging.h>

#include <string>
#include <utility>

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

std::string ShapeEventName(ShapeType type)
{
    for (const ShapeEvent& row : SHAPE_EVENTS)
        if (row.type == type)
            return *row.name;
    return std::string();
}

// The whole tree as flat parameters: nested nodes give their children under their own names,
// flags give YES or NO, and the first occurrence of a name wins.
void FillParams(const Core::Property& node, IDaxenTracker::Params& params)
{
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        const Core::Property& child = node.GetChild(i);
        if (child.GetChildCount() != 0) {
            FillParams(child, params);
            continue;
        }
        // Array elements have no name to report under.
        if (child.GetName().empty())
            continue;
        std::string text;
        if (child.GetType() == Core::Property::Type::Bool)
            text = child.GetBool() ? IStatisticsEventHandler::VAL_YES
                                   : IStatisticsEventHandler::VAL_NO;
        else if (child.HasValue())
            text = child.GetString();
        params.emplace(child.GetName(), std::move(text));
    }
}

} // namespace

void DaxenImpl::FillSaveStatParams(Params& /*params*/) const
{
    ThrowNotBuilt("IDaxenTracker::FillSaveStatParams");
}

IDaxenTracker::Params DaxenImpl::GetProgramErrorParams() const
{
    Params params;
    try {
        params[IStatisticsEventHandler::KEY_FILE_NAME] = saveSettings.fileName;
        if (!undo)
            DAXEN_THROW(DaxenException("no history"));
        const Conf::FrameInfo info = undo->GetVideoInfo(0xFFFFFFFF);
        params[IStatisticsEventHandler::KEY_WIDTH] = std::to_string(info.width);
        params[IStatisticsEventHandler::KEY_HEIGHT] = std::to_string(info.height);
    } catch (const std::exception& error) {
        const std::string text = DescriptionOf(error);
        LOG(WARNING) << "Cannot get error parameters: " << text;
        params[IStatisticsEventHandler::KEY_ERROR] = text;
    } catch (...) {
        LOG(WARNING) << "Cannot get error parameters: unknown error";
        params[IStatisticsEventHandler::KEY_ERROR] = "unknown error";
    }
    return params;
}

void DaxenImpl::TrackOnce(const std::string& name, const Params& params)
{
    StatisticsHandlers().PerformForEachEventHandler(
        [&](IStatisticsEventHandler& handler) { handler.TrackOnce(name, params); });
}

std::string DaxenImpl::GetShapeStatParams(const ShapeInfo& shape, Params& params) const
{
    if (!shape)
        DAXEN_THROW(DaxenException("GetShapeStatParams: no shape"));
    const ShapeInfo stored =
        undo->GetShapeItemInfo(static_cast<unsigned>(shape->GetIndex()), 0xFFFFFFFF);
    Core::Property tree{std::string()};
    const SP<Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(tree);
    serializer->WriteDefaultsFlag() = true;
    stored.Serialize(serializer);

    std::string name = ShapeEventName(shape->GetShapeType());
    if (name.empty()) {
        params.clear();
        return name;
    }
    Params found;
    if (const Core::Property* preset = tree.Find(SerializeNames::InfoTypeBase::PRESET_ID))
        if (preset->HasValue() && !preset->GetString().empty())
            found[IStatisticsEventHandler::KEY_SHAPE_PRESET_ID] = preset->GetString();
    for (const std::string* key : REMOVED_SHAPE_KEYS)
        tree.RemoveChildren(*key);
    FillParams(tree, found);
    Helpers::StatisticsHelper::PrepareStatisticsParameters(name, found, params);
    return name;
}

} // namespace Daxen
} // namespace Kelvor
