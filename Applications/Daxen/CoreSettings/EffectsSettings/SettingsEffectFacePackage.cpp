#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"

namespace Kelvor {
namespace Daxen {

const std::string SettingsEffectFacePackage::CLASS_ID = "SettingsEffectFacePackage";

} // namespace Daxen
} // namespace Kelvor
