// Plain literals that copy no other constant, so they may be built in any order.
#include "Applications/Daxen/Foundation/Blender/MaskKeys.h"

namespace Kelvor {
namespace Daxen {

const std::string Stub::G_MASK_TYPE = "keyBlenderSettingsMaskType";
const std::string Stub::G_MASK_COLOR = "keyBlenderSettingsMaskColor";
const std::string Stub::G_MASK_OPACITY = "keyBlenderSettingsMaskOpacity";
const std::string Stub::G_MASK_RANGE_MIN = "keyBlenderSettingsMaskRangeMin";
const std::string Stub::G_MASK_RANGE_MAX = "keyBlenderSettingsMaskRangeMax";
const std::string Stub::G_MASK_HONEST_ALPHA = "keyBlenderSettingsMaskRHonestAlpha";

} // namespace Daxen
} // namespace Kelvor
