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

#include <algorithm>

namespace Kelvor {
namespace Daxen {

const ShapeInfoBase::CreatorList& ShapeInfoBase::GetCreators()
{
    // Built on first use rather than at load, so it never depends on the order in which the
    // library's static initialisers run. The names are the stored class ids; the shaped arrow
    // is stored as "ShapedArrow", without the suffix of its class.
    static const CreatorList g_shapeCreators = {
        {ShapeType::ARROW, "ArrowInfo", &ArrowInfo::Create},
        {ShapeType::BALLOON, "BalloonInfo", &BalloonInfo::Create},
        {ShapeType::BORDER, "BorderInfo", &BorderInfo::Create},
        {ShapeType::COLLAGE, "CollageInfo", &CollageInfo::Create},
        {ShapeType::ELLIPSE, "EllipseInfo", &EllipseInfo::Create},
        {ShapeType::FOREGROUND, "ForegroundInfo", &ForegroundInfo::Create},
        {ShapeType::GROUP, "GroupInfo", &GroupInfo::Create},
        {ShapeType::LASSO, "LassoInfo", &LassoInfo::Create},
        {ShapeType::LINE, "LineInfo", &LineInfo::Create},
        {ShapeType::MARKER, "MarkerInfo", &MarkerInfo::Create},
        {ShapeType::PIXMAP, "PixmapInfo", &PixmapInfo::Create},
        {ShapeType::RECTANGLE, "RectangleInfo", &RectangleInfo::Create},
        {ShapeType::SHAPED_ARROW, "ShapedArrow", &ShapedArrowInfo::Create},
        {ShapeType::TEXT, "TextInfo", &TextInfo::Create},
        {ShapeType::TRANSCALABLE_IMAGE, "TranscalableImageInfo", &TranscalableImageInfo::Create},
    };
    return g_shapeCreators;
}

ShapeInfoBase::CreatorList::const_iterator ShapeInfoBase::GetCreatorItem(const std::string& name)
{
    const CreatorList& rows = GetCreators();
    return std::find_if(rows.begin(), rows.end(),
                        [&](const CreatorItem& row) { return row.name == name; });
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
