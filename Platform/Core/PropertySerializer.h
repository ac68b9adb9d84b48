// The text form of a Core::Property tree: JSON that keeps value types, class names and empty
// objects and arrays, so a tree read back equals the tree written.
//
// Layout: an object node is a JSON object whose class name, when it has one, stands under
// "@class" and whose own value, when it has one, stands under "@value"; a child whose name
// starts with '@' is written with one more '@'. An array node is a JSON array (element names are
// not kept). A plain node is its value: a string, an integer, a number with a fraction or
// exponent, a flag, or null when it holds none; a double that is not finite is {"@double":
// "nan" | "inf" | "-inf"}. Integers outside the signed 64-bit range are rejected when read, and
// so is anything after the one value but blanks, a zero byte included.
#pragma once

#include "Platform/Core/DataStream.h"
#include "Platform/Core/Property.h"

#include <string>

namespace Kelvor {
namespace Core {

class PropertySerializer {
public:
    // Nesting deeper than this is refused when read, before it can exhaust the stack.
    static constexpr std::size_t MAX_DEPTH = 512;

    // Writes tree as text; pretty indents it for people to read. Strings must be UTF-8.
    static void Serialize(const Property& tree, const SP<IDataOutput>& output, bool pretty);
    // Replaces tree's children, value and class name with those read; its name is kept. Text
    // of either layout is read. Malformed text raises PropertyException and leaves tree as it was.
    static void Deserialize(Property& tree, const SP<IDataInput>& input, bool pretty);

    static std::string ToText(const Property& tree, bool pretty);
    static Property FromText(const std::string& text);
};

} // namespace Core
} // namespace Kelvor
