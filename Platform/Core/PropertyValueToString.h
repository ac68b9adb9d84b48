// Core::PropertyValueToString: the text of a property's own scalar value, for reports that
// list values as text (statistics parameters).
#pragma once

#include "Platform/Core/Property.h"

#include <string>

namespace Kelvor {
namespace Core {

// Texts as they are; integers in decimal; doubles in the shortest text that reads back to the
// same value ("0.5", "3", "nan"); flags as "true" or "false". A node without a value of its own
// (an object, an array or an empty node) gives an empty text; its children are not looked at.
// Never throws but for memory.
std::string PropertyValueToString(const Property& property);

} // namespace Core
} // namespace Kelvor
