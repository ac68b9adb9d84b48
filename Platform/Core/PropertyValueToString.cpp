#include "Platform/Core/PropertyValueToString.h"

namespace Kelvor {
namespace Core {

std::string PropertyValueToString(const Property& property)
{
    // GetString already gives the scalar kinds their exact text; only the empty kind throws.
    return property.HasValue() ? property.GetString() : std::string();
}

} // namespace Core
} // namespace Kelvor
