// Quessa::ImageLoaderException: why Quessa::ImageLoader could not load a picture.
#pragma once

#include "Platform/Core/DataStream.h"

#include <string>

namespace Kelvor {
namespace Quessa {

// An I/O failure, so that callers that catch Core::IOException catch it as well. The
// description names the file (or "from memory") and the reason.
class ImageLoaderException : public virtual Core::IOException {
public:
    ImageLoaderException() = default;
    // The description goes straight to the virtual base that keeps it.
    explicit ImageLoaderException(const std::string& description) : Exception(description) {}
};

} // namespace Quessa
} // namespace Kelvor
