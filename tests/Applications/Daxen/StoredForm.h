// Test helpers: write a record into a fresh tree, read one back from text, list a node's keys.
#pragma once

#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <ostream>
#include <string>
#include <vector>

namespace Kelvor {
namespace Core {
// Lets test failures show a tree as its text form.
inline void PrintTo(const Property& tree, std::ostream* out)
{
    *out << PropertySerializer::ToText(tree, false);
}
} // namespace Core
} // namespace Kelvor

namespace DaxenTest {

inline Kelvor::Core::Property Write(const Kelvor::Quessa::ISerializableBase& record)
{
    Kelvor::Core::Property tree;
    record.Serialize(Kelvor::Quessa::SerializerProperty::Create(tree));
    return tree;
}

// The tree as it comes back from the session file's text form.
inline Kelvor::Core::Property ThroughText(const Kelvor::Core::Property& tree)
{
    return Kelvor::Core::PropertySerializer::FromText(
        Kelvor::Core::PropertySerializer::ToText(tree, false));
}

inline void Read(Kelvor::Quessa::ISerializableBase& record, const Kelvor::Core::Property& tree)
{
    record.Deserialize(Kelvor::Quessa::SerializerProperty::Create(tree));
}

inline void ReadText(Kelvor::Quessa::ISerializableBase& record, const std::string& text)
{
    Read(record, Kelvor::Core::PropertySerializer::FromText(text));
}

inline std::vector<std::string> KeysOf(const Kelvor::Core::Property& node)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < node.GetChildCount(); ++i)
        keys.push_back(node.GetChild(i).GetName());
    return keys;
}

} // namespace DaxenTest
