#include "Applications/Daxen/Helpers/IOHelper.h"

#include "Platform/Quessa/CompressionSettings.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {
namespace Tiff = Quessa::Settings::SaveOptions::Tiff;
}

// A static member rather than a function-local one: it reads only platform constants, which
// exist before this library's initialisers run. Codes without a lossless writer of their own
// (the old run-length and vendor codes) are written back with PackBits.
const std::map<int, std::string> IOHelper::s_exif2FFCompressionMapping = {
    {1, Tiff::VAL_COMPRESSION_ALGORITHM_RAW},
    {2, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {5, Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
    {32766, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32771, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32773, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32809, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32896, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32908, Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
    {32946, Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE},
    {34676, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
