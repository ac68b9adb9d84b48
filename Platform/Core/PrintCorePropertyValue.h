// Core::PrintCorePropertyValue: a property tree as indented lines for logs and people, unlike
// the exact text form of Core::PropertySerializer.
#pragma once

#include "Platform/Core/Property.h"

#include <iosfwd>

namespace Kelvor {
namespace Core {

// One line for property: indent levels of two spaces (a negative indent counts as 0), then with
// withName its name and ": " (an unnamed node, such as an array element, shows "[index]"
// among its siblings), then its value: text in double quotes, numbers, true or false, nothing
// when it holds none. With withChildren every child follows on lines of its own, one level
// deeper, in the tree's order, and their children after them.
void PrintCorePropertyValue(std::ostream& out, const Property& property, int indent, bool withName,
                            bool withChildren);

} // namespace Core
} // namespace Kelvor
