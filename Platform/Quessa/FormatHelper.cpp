#include "Platform/Quessa/FormatHelper.h"

namespace Kelvor {
namespace Quessa {

const std::string FormatHelper::FORMAT_PROJECT = "project";

} // namespace Quessa
} // namespace Kelvor
