#include "Platform/Conf/FormatFile.h"

namespace Kelvor {
namespace Conf {

const std::string IFormatFile::TAG_FILENAME = "fileName";

} // namespace Conf
} // namespace Kelvor
