// Keys of the stored shape items, tool ids and history entries, and the stored tool names.
#pragma once

#include <string>

namespace Kelvor {
namespace Daxen {
namespace SerializeNames {

namespace Common {
extern const std::string INFO;
}

namespace ToolsId {
extern const std::string TOOL_NAME;
extern const std::string PRESERVE_TOOL_ID;
} // namespace ToolsId

namespace InfoTypeBase {
extern const std::string INDEX;
extern const std::string VISIBLE;
extern const std::string SAVED;
extern const std::string PRESET_ID;
extern const std::string ZVALUE;
extern const std::string CHANGE_TYPE;
extern const std::string INFO_TYPE_BASE_TOOL_NAME;
} // namespace InfoTypeBase

namespace PositionType {
extern const std::string ALIGNMENT_H;
extern const std::string ALIGNMENT_V;
extern const std::string POSITION_X;
extern const std::string POSITION_Y;
extern const std::string ROTATION_ANGLE;
extern const std::string IS_DEFAULT;
} // namespace PositionType

namespace RenderingTypeBase {
extern const std::string COLOR;
extern const std::string HEIGHT;
extern const std::string OUTLINE_COLOR;
extern const std::string PROJECTION;
extern const std::string PROJECTION_FACTOR;
extern const std::string SCALE;
extern const std::string SHEAR;
extern const std::string VALUE;
extern const std::string WIDTH;
} // namespace RenderingTypeBase

namespace RenderingTypeLineBase {
extern const std::string THICKNESS;
extern const std::string OUTLINE_THICKNESS;
extern const std::string STYLE;
} // namespace RenderingTypeLineBase

namespace RenderingTypeLineInfo {
extern const std::string LENGTH;
}

namespace RenderingTypeArrowInfo {
extern const std::string ARROW_TYPE_HEAD;
extern const std::string ARROW_TYPE_TAIL;
} // namespace RenderingTypeArrowInfo

namespace RenderingTypeArrowShapedInfo {
extern const std::string ARROW_SHAPE;
}

namespace RenderingTypeRectangleInfo {
extern const std::string RADIUS;
}

namespace RenderingTypeTextInfo {
extern const std::string BACKGROUND_COLOR;
extern const std::string BORDER_COLOR;
extern const std::string BORDER_SIZE;
extern const std::string DEFORMATION;
extern const std::string DEFORMATION_STRENGTH;
extern const std::string DIRECTION;
extern const std::string FONT;
extern const std::string FONT_EFFECTS;
extern const std::string FONT_SIZE;
extern const std::string OUTLINE_DASH_PATTERN;
extern const std::string OUTLINE_SIZE;
extern const std::string OUTLINE_STYLE;
extern const std::string TEXT;
extern const std::string TEXT_ALIGNMENT;
} // namespace RenderingTypeTextInfo

namespace RenderingTypeBalloonInfo {
extern const std::string AJUST_SIZE_BY_TEXT;
}

namespace RenderingTypePixmapInfo {
extern const std::string OPACITY;
extern const std::string RADIUS;
extern const std::string ROUNDING_ENABLED;
extern const std::string SHADOW;
extern const std::string SHADOW_COLOR;
extern const std::string SHADOW_INTENSITY;
extern const std::string SHADOW_OFFSET_X;
extern const std::string SHADOW_OFFSET_Y;
} // namespace RenderingTypePixmapInfo

namespace RenderingTypeForegroundInfo {
extern const std::string SMOOTH;
extern const std::string MORPH;
extern const std::string ADAPT;
extern const std::string IN_USE;
} // namespace RenderingTypeForegroundInfo

namespace RenderingTypeLassoInfo {
extern const std::string LASSO_IS_MINUS;
extern const std::string ACTIVE_LASSO;
extern const std::string ACTIVE_POINT;
extern const std::string POINTS;
extern const std::string LASSO_ITEMS;
extern const std::string IS_BUTTON;
} // namespace RenderingTypeLassoInfo

namespace RenderingTypeGroupInfo {
extern const std::string ITEMS;
extern const std::string ITEM;
} // namespace RenderingTypeGroupInfo

namespace RenderingTypeBorderInfo {
extern const std::string SHAPE;
extern const std::string WIDTH_EXTRA;
} // namespace RenderingTypeBorderInfo

namespace RenderingTypeCollageInfo {
extern const std::string CELLS;
extern const std::string CELL_WIDTH;
extern const std::string COLS;
extern const std::string ROWS;
extern const std::string SHAPE;
} // namespace RenderingTypeCollageInfo

namespace RenderingTypeTranscalableImageInfo {
extern const std::string CENTER_POINT;
extern const std::string INDEX;
extern const std::string SCALE;
} // namespace RenderingTypeTranscalableImageInfo

// The stored names of the tools; each equals its own constant's name.
namespace ToolsName {
extern const std::string NONE;
extern const std::string ADJUST;
extern const std::string AUTO_RESTORER;
extern const std::string EFFECTS;
extern const std::string ROTATE;
extern const std::string CROP;
extern const std::string COPYPASTE;
extern const std::string RESIZE;
extern const std::string OBJECT_ERASE;
extern const std::string BACKGROUND_ERASE;
extern const std::string TILTSHIFT_BIGAIM;
extern const std::string TILTSHIFT_SMALLAIM;
extern const std::string TILTSHIFT_HORIZONTAL;
extern const std::string TILTSHIFT_VERTICAL;
extern const std::string TILTSHIFT_CUSTOM;
extern const std::string TEXT;
extern const std::string DENOISE;
extern const std::string NOIR;
extern const std::string SHAPE_ARROW;
extern const std::string SHAPE_LINE;
extern const std::string SHAPE_MARKER;
extern const std::string SHAPE_FRAME;
extern const std::string SCIENCE;
extern const std::string RETOUCH;
extern const std::string BRUSH;
extern const std::string BORDER;
extern const std::string COLLAGE;
extern const std::string QW_SYSTEM_BACKUP_RESTORE;
extern const std::string STUB;
} // namespace ToolsName

} // namespace SerializeNames
} // namespace Daxen
} // namespace Kelvor
