// Keys of the stored shape items, tool ids and history entries, and the stored tool names.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace SerializeNames {

namespace Common {
// A const object at namespace scope has internal linkage by default, so extern is what lets the
// files that include this header share one string per name. The text is set where the string is
// defined, not here. Strings of this kind can be constructed at run time, in an order that is not
// fixed between source files, so a static initialiser elsewhere must not read them. Reading them
// inside a function, on first use, avoids that, as the tables in StatisticsVocabulary.cpp do.
extern DAXEN_EXPORT const std::string INFO;
}

namespace ToolsId {
extern DAXEN_EXPORT const std::string TOOL_NAME;
extern DAXEN_EXPORT const std::string PRESERVE_TOOL_ID;
} // namespace ToolsId

namespace InfoTypeBase {
extern DAXEN_EXPORT const std::string INDEX;
// The line and text tables in StatisticsVocabulary.cpp both look this key up and report it
// inverted, as a deleted flag, so a stored NO is reported as YES.
extern DAXEN_EXPORT const std::string VISIBLE;
extern DAXEN_EXPORT const std::string SAVED;
extern DAXEN_EXPORT const std::string PRESET_ID;
extern DAXEN_EXPORT const std::string ZVALUE;
extern DAXEN_EXPORT const std::string CHANGE_TYPE;
// This is a separate constant from ToolsId::TOOL_NAME. Do not swap one for the other without
// comparing the texts in their definitions.
extern DAXEN_EXPORT const std::string INFO_TYPE_BASE_TOOL_NAME;
} // namespace InfoTypeBase

namespace PositionType {
extern DAXEN_EXPORT const std::string ALIGNMENT_H;
extern DAXEN_EXPORT const std::string ALIGNMENT_V;
extern DAXEN_EXPORT const std::string POSITION_X;
extern DAXEN_EXPORT const std::string POSITION_Y;
extern DAXEN_EXPORT const std::string ROTATION_ANGLE;
extern DAXEN_EXPORT const std::string IS_DEFAULT;
} // namespace PositionType

namespace RenderingTypeBase {
extern DAXEN_EXPORT const std::string COLOR;
extern DAXEN_EXPORT const std::string HEIGHT;
// All three parameter lists of the statistics vocabulary have a rule for this key. The paste list
// gives it a different reported key from the line and text lists.
extern DAXEN_EXPORT const std::string OUTLINE_COLOR;
extern DAXEN_EXPORT const std::string PROJECTION;
extern DAXEN_EXPORT const std::string PROJECTION_FACTOR;
extern DAXEN_EXPORT const std::string SCALE;
extern DAXEN_EXPORT const std::string SHEAR;
extern DAXEN_EXPORT const std::string VALUE;
extern DAXEN_EXPORT const std::string WIDTH;
} // namespace RenderingTypeBase

namespace RenderingTypeLineBase {
extern DAXEN_EXPORT const std::string THICKNESS;
// Pasted images and lines both report their outline width from this key, while text reports it
// from RenderingTypeTextInfo::OUTLINE_SIZE.
extern DAXEN_EXPORT const std::string OUTLINE_THICKNESS;
// For lines the raw values "0" to "4" are translated by LineStyleMapping, so "3" is reported as
// the dash-dot word. A new style number needs an entry there too.
extern DAXEN_EXPORT const std::string STYLE;
} // namespace RenderingTypeLineBase

namespace RenderingTypeLineInfo {
extern DAXEN_EXPORT const std::string LENGTH;
}

namespace RenderingTypeArrowInfo {
extern DAXEN_EXPORT const std::string ARROW_TYPE_HEAD;
extern DAXEN_EXPORT const std::string ARROW_TYPE_TAIL;
} // namespace RenderingTypeArrowInfo

namespace RenderingTypeArrowShapedInfo {
extern DAXEN_EXPORT const std::string ARROW_SHAPE;
}

namespace RenderingTypeRectangleInfo {
// RenderingTypePixmapInfo declares a RADIUS as well. The two are distinct objects, so qualify the
// name with its namespace and do not assume equal texts.
extern DAXEN_EXPORT const std::string RADIUS;
}

namespace RenderingTypeTextInfo {
extern DAXEN_EXPORT const std::string BACKGROUND_COLOR;
extern DAXEN_EXPORT const std::string BORDER_COLOR;
extern DAXEN_EXPORT const std::string BORDER_SIZE;
extern DAXEN_EXPORT const std::string DEFORMATION;
extern DAXEN_EXPORT const std::string DEFORMATION_STRENGTH;
extern DAXEN_EXPORT const std::string DIRECTION;
extern DAXEN_EXPORT const std::string FONT;
extern DAXEN_EXPORT const std::string FONT_EFFECTS;
extern DAXEN_EXPORT const std::string FONT_SIZE;
extern DAXEN_EXPORT const std::string OUTLINE_DASH_PATTERN;
// The text list reports this under the same statistics key that the line list uses for
// OUTLINE_THICKNESS, so outline changes of both kinds arrive under one name.
extern DAXEN_EXPORT const std::string OUTLINE_SIZE;
extern DAXEN_EXPORT const std::string OUTLINE_STYLE;
// The text statistics list has rules for size, font, effects and alignment but none for this key.
extern DAXEN_EXPORT const std::string TEXT;
extern DAXEN_EXPORT const std::string TEXT_ALIGNMENT;
} // namespace RenderingTypeTextInfo

namespace RenderingTypeBalloonInfo {
extern DAXEN_EXPORT const std::string AJUST_SIZE_BY_TEXT;
}

namespace RenderingTypePixmapInfo {
extern DAXEN_EXPORT const std::string OPACITY;
// The paste list reports this key as the rounded-corners parameter. ROUNDING_ENABLED has no rule
// in that list.
extern DAXEN_EXPORT const std::string RADIUS;
extern DAXEN_EXPORT const std::string ROUNDING_ENABLED;
extern DAXEN_EXPORT const std::string SHADOW;
extern DAXEN_EXPORT const std::string SHADOW_COLOR;
// In the paste statistics this key is reported as a shadow blur change, so the stored name and the
// reported one differ in wording.
extern DAXEN_EXPORT const std::string SHADOW_INTENSITY;
extern DAXEN_EXPORT const std::string SHADOW_OFFSET_X;
extern DAXEN_EXPORT const std::string SHADOW_OFFSET_Y;
} // namespace RenderingTypePixmapInfo

namespace RenderingTypeForegroundInfo {
extern DAXEN_EXPORT const std::string SMOOTH;
extern DAXEN_EXPORT const std::string MORPH;
extern DAXEN_EXPORT const std::string ADAPT;
extern DAXEN_EXPORT const std::string IN_USE;
} // namespace RenderingTypeForegroundInfo

namespace RenderingTypeLassoInfo {
extern DAXEN_EXPORT const std::string LASSO_IS_MINUS;
extern DAXEN_EXPORT const std::string ACTIVE_LASSO;
extern DAXEN_EXPORT const std::string ACTIVE_POINT;
extern DAXEN_EXPORT const std::string POINTS;
extern DAXEN_EXPORT const std::string LASSO_ITEMS;
extern DAXEN_EXPORT const std::string IS_BUTTON;
} // namespace RenderingTypeLassoInfo

namespace RenderingTypeGroupInfo {
extern DAXEN_EXPORT const std::string ITEMS;
extern DAXEN_EXPORT const std::string ITEM;
} // namespace RenderingTypeGroupInfo

namespace RenderingTypeBorderInfo {
// RenderingTypeCollageInfo has its own SHAPE. A using-directive for both namespaces would make the
// bare name ambiguous.
extern DAXEN_EXPORT const std::string SHAPE;
extern DAXEN_EXPORT const std::string WIDTH_EXTRA;
} // namespace RenderingTypeBorderInfo

namespace RenderingTypeCollageInfo {
extern DAXEN_EXPORT const std::string CELLS;
extern DAXEN_EXPORT const std::string CELL_WIDTH;
extern DAXEN_EXPORT const std::string COLS;
extern DAXEN_EXPORT const std::string ROWS;
extern DAXEN_EXPORT const std::string SHAPE;
} // namespace RenderingTypeCollageInfo

namespace RenderingTypeTranscalableImageInfo {
extern DAXEN_EXPORT const std::string CENTER_POINT;
// INDEX and SCALE also exist in InfoTypeBase and RenderingTypeBase. Code that handles both sets of
// keys has to spell out which namespace it means.
extern DAXEN_EXPORT const std::string INDEX;
extern DAXEN_EXPORT const std::string SCALE;
} // namespace RenderingTypeTranscalableImageInfo

// The stored names of the tools; each equals its own constant's name.
namespace ToolsName {
// Because each text repeats its constant's name, TILTSHIFT_BIGAIM is stored as "TILTSHIFT_BIGAIM".
// Renaming a constant here means either breaking that rule or changing the text, and a changed
// text no longer matches names that were stored before.
extern DAXEN_EXPORT const std::string NONE;
extern DAXEN_EXPORT const std::string ADJUST;
extern DAXEN_EXPORT const std::string AUTO_RESTORER;
extern DAXEN_EXPORT const std::string EFFECTS;
extern DAXEN_EXPORT const std::string ROTATE;
extern DAXEN_EXPORT const std::string CROP;
extern DAXEN_EXPORT const std::string COPYPASTE;
extern DAXEN_EXPORT const std::string RESIZE;
extern DAXEN_EXPORT const std::string OBJECT_ERASE;
extern DAXEN_EXPORT const std::string BACKGROUND_ERASE;
extern DAXEN_EXPORT const std::string TILTSHIFT_BIGAIM;
extern DAXEN_EXPORT const std::string TILTSHIFT_SMALLAIM;
extern DAXEN_EXPORT const std::string TILTSHIFT_HORIZONTAL;
extern DAXEN_EXPORT const std::string TILTSHIFT_VERTICAL;
extern DAXEN_EXPORT const std::string TILTSHIFT_CUSTOM;
// This is the name of a tool, while RenderingTypeTextInfo::TEXT is a key of a stored item, so the
// two are not interchangeable even where their texts agree.
extern DAXEN_EXPORT const std::string TEXT;
extern DAXEN_EXPORT const std::string DENOISE;
extern DAXEN_EXPORT const std::string NOIR;
extern DAXEN_EXPORT const std::string SHAPE_ARROW;
extern DAXEN_EXPORT const std::string SHAPE_LINE;
extern DAXEN_EXPORT const std::string SHAPE_MARKER;
extern DAXEN_EXPORT const std::string SHAPE_FRAME;
extern DAXEN_EXPORT const std::string SCIENCE;
extern DAXEN_EXPORT const std::string RETOUCH;
extern DAXEN_EXPORT const std::string BRUSH;
extern DAXEN_EXPORT const std::string BORDER;
extern DAXEN_EXPORT const std::string COLLAGE;
extern DAXEN_EXPORT const std::string QW_SYSTEM_BACKUP_RESTORE;
extern DAXEN_EXPORT const std::string STUB;
} // namespace ToolsName

} // namespace SerializeNames
} // namespace Daxen
} // namespace Kelvor
