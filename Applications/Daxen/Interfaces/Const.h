// Engine-wide constant lists that are not strings.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/PixFmt.h"

#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Const {

// The pixel formats the engine converts its output frames to, in order of preference.
extern DAXEN_EXPORT const std::vector<PixFmt> CorePixelFormats;

} // namespace Const
} // namespace Daxen
} // namespace Kelvor
