// The commit of a stroke whose selection moved on while it was open: another commit (the
// segmentation on the apply threads, the refine worker, the host) may land between the start
// of a stroke and its end, and the stroke must then put only its own change onto the mask as it
// is, so that nothing committed meanwhile is lost and undo takes back exactly the stroke.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Whether two frames have one width and one height.
bool SameSize(const Proc::IDataVideo& a, const Proc::IDataVideo& b);

// Whether the history's mask now is the one a stroke saw then: the same frame (the history
// never writes into a mask it stores), or equal pixels (a mask read back from its file is a new
// frame). A missing mask is an empty one.
bool SameMask(const SP<Proc::IDataVideo>& now, const SP<Proc::IDataVideo>& then);

// current (null: nothing selected) with the pixels where work differs from reference (null:
// all 0) taken from work; changed becomes the box of every pixel where the result differs from
// current. Null, with changed untouched, when the three are not of one size: a mask of the
// picture's old size cannot be put onto the new one.
SP<Proc::IDataVideo> Rebase(const SP<Proc::IDataVideo>& work, const SP<Proc::IDataVideo>& reference,
                            const SP<Proc::IDataVideo>& current, Proc::CropInfo& changed);

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
