/*
 * Defines the class id string that all cut stubs share.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettingsStub.h"

namespace Kelvor {
namespace Daxen {

const std::string CutSettingsStub::CLASS_ID = "effectSettingsCutStub";

} // namespace Daxen
} // namespace Kelvor
