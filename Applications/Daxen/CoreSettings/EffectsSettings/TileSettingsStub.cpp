/*
 * Defines the text that identifies the tile effect's processing settings class.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettingsStub.h"

namespace Kelvor {
namespace Daxen {

const std::string TileSettingsStub::CLASS_ID = "effectSettingsTileStub";

} // namespace Daxen
} // namespace Kelvor
