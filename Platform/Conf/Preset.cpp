#include "Platform/Conf/Preset.h"

namespace Kelvor {
namespace Conf {

const std::string IPreset::KEY_TYPE_ID = "presetTypeId";

} // namespace Conf
} // namespace Kelvor
