// Quessa::FormatHelper: codec ids of the file formats that are ours rather than an image
// codec's.
#pragma once

#include <string>

namespace Kelvor {
namespace Quessa {

class FormatHelper {
public:
    // The codec id of a project archive: the document with its layers and history.
    static const std::string FORMAT_PROJECT;
};

} // namespace Quessa
} // namespace Kelvor
