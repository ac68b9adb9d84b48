// Conf::IFormatFile: the keys of the description of a file that is written or read.
#pragma once

#include <string>

namespace Kelvor {
namespace Conf {

class IFormatFile {
public:
    // The file's path, as UTF-8 text.
    static const std::string TAG_FILENAME;
};

} // namespace Conf
} // namespace Kelvor
