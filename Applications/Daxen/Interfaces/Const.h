// Engine-wide constant lists that are not strings.
#pragma once

#include "Platform/Proc/PixFmt.h"

#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Const {

// The pixel formats the engine converts its output frames to, in order of preference.
extern const std::vector<PixFmt> CorePixelFormats;

} // namespace Const
} // namespace Daxen
} // namespace Kelvor
