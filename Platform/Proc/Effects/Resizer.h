// The size rules of the resizer: from its settings and a source frame, which part of the source
// is scaled, how large the result is and where the scaled picture lies in it.
//
// Frame-size mode 4 asks for Width x Height with the pixel aspect AspectX:AspectY (a zero
// member keeps the source's); a side of -1 (0xFFFFFFFF) follows from the other side and the
// source's shape on screen, both -1 keep the source size, 0 is refused. Mode 3 scales by
// ScaleFactor; any other frame-size mode keeps the source size. Then:
//   Mode 2 fits the picture inside Width x Height keeping its shape (the result may be smaller
//          on one side), mode 3 does the same and pads to the full box with PadColor, every
//          other mode (0, 1, 4, 5) scales to exactly the size asked for.
//   FrameSizeMaxWidth and FrameSizeMaxHeight, when not 0, shrink the result to fit keeping its
//   shape. Without OddWidthAllowed an odd width is made even by one less (1 becomes 2); the
//   same for the height.
// Crop margins (CropLeft ...) are cut from the source before any of this.
// Method 1 is nearest-neighbour, 2 area averaging when shrinking and bicubic when enlarging,
// 3 Lanczos, any other bilinear.
#pragma once

#include "Platform/Conf/FrameInfo.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <opencv2/core.hpp>

namespace Kelvor {
namespace Proc {
namespace Effects {

struct ResizePlan {
    cv::Rect source;        // the part of the source frame that is scaled
    Conf::FrameInfo output; // the result's size and pixel aspect
    cv::Rect content;       // where the scaled picture lies in the result
};

// Settings that leave no picture (margins that cover the source, a zero side) raise
// EffectException.
ResizePlan PlanResize(const SettingsResizer& settings, const Conf::FrameInfo& source);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
