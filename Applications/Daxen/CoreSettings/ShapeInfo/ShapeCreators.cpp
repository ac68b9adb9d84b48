// The creator table that makes shape items by class name or kind.
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BalloonInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BorderInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/EllipseInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/MarkerInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapedArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TranscalableImageInfo.h"
#include "Applications/Daxen/Interfaces/ClassRegistry.h"

#include <algorithm>
#include <cstddef>

namespace Kelvor {
namespace Daxen {

namespace {

struct ShapeRow {
    ShapeType type;
    // The class id under which items of the kind are stored: a plain literal, safe to read at any
    // time.
    const char* name;
    SP<ShapeInfoBase> (*create)(IToolsId::Value);

    const char* classId() const { return name; }
};

// Each kind's Create answers its own class; the rows share one creator type, the base's.
template <class Kind>
SP<ShapeInfoBase> CreateKind(IToolsId::Value tool)
{
    return Kind::Create(tool);
}

// The shaped arrow is stored as "ShapedArrow", without the suffix of its class.
constexpr ShapeRow g_shapeRows[] = {
    {ShapeType::ARROW, "ArrowInfo", &CreateKind<ArrowInfo>},
    {ShapeType::BALLOON, "BalloonInfo", &CreateKind<BalloonInfo>},
    {ShapeType::BORDER, "BorderInfo", &CreateKind<BorderInfo>},
    {ShapeType::COLLAGE, "CollageInfo", &CreateKind<CollageInfo>},
    {ShapeType::ELLIPSE, "EllipseInfo", &CreateKind<EllipseInfo>},
    {ShapeType::FOREGROUND, "ForegroundInfo", &CreateKind<ForegroundInfo>},
    {ShapeType::GROUP, "GroupInfo", &CreateKind<GroupInfo>},
    {ShapeType::LASSO, "LassoInfo", &CreateKind<LassoInfo>},
    {ShapeType::LINE, "LineInfo", &CreateKind<LineInfo>},
    {ShapeType::MARKER, "MarkerInfo", &CreateKind<MarkerInfo>},
    {ShapeType::PIXMAP, "PixmapInfo", &CreateKind<PixmapInfo>},
    {ShapeType::RECTANGLE, "RectangleInfo", &CreateKind<RectangleInfo>},
    {ShapeType::SHAPED_ARROW, "ShapedArrow", &CreateKind<ShapedArrowInfo>},
    {ShapeType::TEXT, "TextInfo", &CreateKind<TextInfo>},
    {ShapeType::TRANSCALABLE_IMAGE, "TranscalableImageInfo", &CreateKind<TranscalableImageInfo>},
};

const ClassRegistry<ShapeRow>& ShapeRegistry()
{
    return ClassRegistry<ShapeRow>::Of<g_shapeRows>();
}

} // namespace

const ShapeInfoBase::CreatorList& ShapeInfoBase::GetCreators()
{
    // The registry's rows in its order, so a row's position is the same in both.
    static const CreatorList g_shapeCreators = [] {
        const ClassRegistry<ShapeRow>& registry = ShapeRegistry();
        CreatorList creators;
        for (std::size_t i = 0; i < registry.GetRows().size(); ++i) {
            const ShapeRow& row = registry.GetRows()[i];
            creators.push_back({row.type, registry.GetClassIds()[i], row.create});
        }
        return creators;
    }();
    return g_shapeCreators;
}

ShapeInfoBase::CreatorList::const_iterator ShapeInfoBase::GetCreatorItem(const std::string& name)
{
    // A name without a row is at the end of both.
    const std::size_t index = ShapeRegistry().IndexOf(name);
    return GetCreators().begin() + static_cast<std::ptrdiff_t>(index);
}

ShapeInfoBase::CreatorList::const_iterator ShapeInfoBase::GetCreatorItem(ShapeType type)
{
    const CreatorList& rows = GetCreators();
    return std::find_if(rows.begin(), rows.end(),
                        [&](const CreatorItem& row) { return row.type == type; });
}

const std::string& ShapeInfoBase::GetClassName(ShapeType type)
{
    static const std::string none;
    const auto row = GetCreatorItem(type);
    return row == GetCreators().end() ? none : row->name;
}

} // namespace Daxen
} // namespace Kelvor
