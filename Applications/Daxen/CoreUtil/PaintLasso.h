// PaintLasso: rasterises a lasso shape item, whose lassos add to or cut from the selection in
// turn, into a selection mask.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// The first lasso decides the start: a minus lasso starts from a fully selected (white) mask and
// the whole frame as rect, any other from an empty (black) mask and an empty rect. Each lasso is
// then filled, white or black for a minus lasso, and rect grows over its points' bounding box
// as far as it lies on the mask. An item without lassos leaves a black mask and an empty rect.
// drawing selects 4-connected edges (see ContourPainter). A shape of another kind is a
// DaxenShapeInfoBadCast.
void PaintLasso(const ShapeInfo& lasso, SP<Proc::IDataVideo>& mask, Proc::CropInfo& rect,
                bool drawing);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
