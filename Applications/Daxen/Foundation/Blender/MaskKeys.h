// The keys under which the blender settings of every mask are stored.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Stub {

extern DAXEN_EXPORT const std::string G_MASK_TYPE;
extern DAXEN_EXPORT const std::string G_MASK_COLOR;
extern DAXEN_EXPORT const std::string G_MASK_OPACITY;
extern DAXEN_EXPORT const std::string G_MASK_RANGE_MIN;
extern DAXEN_EXPORT const std::string G_MASK_RANGE_MAX;
extern DAXEN_EXPORT const std::string G_MASK_HONEST_ALPHA;

} // namespace Stub
} // namespace Daxen
} // namespace Kelvor
