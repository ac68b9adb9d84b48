// Names of effect implementations. DEFAULT is empty: an effect without a chosen implementation.
#pragma once

#include <string>

namespace Kelvor {
namespace Proc {

struct ImplNames {
    static const std::string DEFAULT;
    static const std::string FFMPEG;
};

} // namespace Proc
} // namespace Kelvor
