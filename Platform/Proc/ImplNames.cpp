#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Proc {

const std::string ImplNames::DEFAULT = "";
const std::string ImplNames::FFMPEG = "scaler";

} // namespace Proc
} // namespace Kelvor
