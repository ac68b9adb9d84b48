// Helpers::IOHelper: the helpers that prepare loading and saving of images; here, the table that
// turns an image's stored compression into a TIFF compression algorithm name.
#pragma once

#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class IOHelper {
public:
    // TIFF/EXIF compression tag value to the TIFF algorithm name it is saved with again.
    static const std::map<int, std::string> s_exif2FFCompressionMapping;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
