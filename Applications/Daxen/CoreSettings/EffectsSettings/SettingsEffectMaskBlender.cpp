#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"

namespace Kelvor {
namespace Daxen {

const std::string SettingsEffectMaskBlender::CLASS_ID = "EffectsPackageOneInputWithBrush";

} // namespace Daxen
} // namespace Kelvor
