// What the two painters that refine a background-removal result share: the base mask a stroke
// starts from (the smoothed outline of the found object, or an active lasso), the blender their
// masks are committed with, and the hiding of the lassos a stroke has used.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class IDaxenUndo;

namespace Painters {

// Mask type 1 (frame), white, opacity 166, range 255 down to 0, honest alpha: masks of alpha
// values drawn as a white veil.
Blender::IBlender::Initializer RefineBlenderSettings();

// Prepares the mask a refining stroke starts from, in place of base.
// - No active lasso and the current mask drawn by the palette blender (a marker or segmentation
//   result): base becomes the current found and object marks (89, 90) outlined with the smooth
//   boundary of the settings that made the mask, filled 255; changedRect covers where it differs
//   from base as it was (a null base counts as empty). The current mask's settings must be
//   background-removal settings: others, or none, raise DaxenException (DaxenError 1) naming
//   tool, the class id of the painter's settings, and what it needs.
// - An active lasso: base becomes the first one rasterised, changedRect its bounding box grown
//   over every pixel where it differs from base as it was.
// - Otherwise nothing changes.
// True when base was replaced: such a stroke sends no tool statistics. The current mask's record
// is copied, so a commit of another thread meanwhile cannot pull it away.
bool PrepareRefineBase(IDaxenDrawer& drawer, const IDaxenUndo& undo, SP<Proc::IDataVideo>& base,
                       Proc::CropInfo& changedRect, const std::string& tool);

// Replaces each lasso item, by its index, with a clone that is hidden and has no tool.
void HideLassos(IDaxenUndo& undo, const std::vector<ShapeInfo>& lassos);

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
