// The keys under which the blender settings of every mask are stored.
#pragma once

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Stub {

extern const std::string G_MASK_TYPE;
extern const std::string G_MASK_COLOR;
extern const std::string G_MASK_OPACITY;
extern const std::string G_MASK_RANGE_MIN;
extern const std::string G_MASK_RANGE_MAX;
extern const std::string G_MASK_HONEST_ALPHA;

} // namespace Stub
} // namespace Daxen
} // namespace Kelvor
