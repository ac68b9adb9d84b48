#include "Platform/Core/Property.h"

#include "Platform/Core/NumberText.h"

#include <cmath>

namespace Kelvor {
namespace Core {

namespace {

[[noreturn]] void ThrowConversion(const Property& node, const char* wanted)
{
    BOOST_THROW_EXCEPTION(AddStack(PropertyException("property '" + node.GetName() +
                                                     "' holds no value readable as " + wanted)));
}

} // namespace

Property::Property(std::string name) : m_name(std::move(name)) {}

Property::Property(const Property& other)
    : m_name(other.m_name), m_className(other.m_className), m_string(other.m_string),
      m_type(other.m_type), m_kind(other.m_kind)
{
    switch (m_type) {
    case Type::Int:
        m_int = other.m_int;
        break;
    case Type::Double:
        m_double = other.m_double;
        break;
    case Type::Bool:
        m_bool = other.m_bool;
        break;
    case Type::String:
    case Type::Empty:
        break;
    }
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        m_children.push_back(std::make_unique<Property>(*child));
    if (m_children.size() >= INDEX_THRESHOLD)
        RebuildIndex();
}

Property& Property::operator=(const Property& other)
{
    if (this != &other) {
        Property copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Property::~Property()
{
    // Take the subtree apart without recursion, so no depth of tree can exhaust the stack.
    // Leaves, most of any tree, are freed in place; only inner nodes wait in the list.
    std::vector<std::unique_ptr<Property>> pending;
    const auto detach = [&pending](std::vector<std::unique_ptr<Property>>& children) {
        for (auto& child : children)
            if (!child->m_children.empty())
                pending.push_back(std::move(child));
        children.clear();
    };
    detach(m_children);
    while (!pending.empty()) {
        std::unique_ptr<Property> node = std::move(pending.back());
        pending.pop_back();
        detach(node->m_children);
    }
}

void Property::SetString(std::string value)
{
    m_string = std::move(value);
    m_type = Type::String;
}

void Property::SetInt64(std::int64_t value)
{
    m_string.clear();
    m_int = value;
    m_type = Type::Int;
}

void Property::SetDouble(double value)
{
    m_string.clear();
    m_double = value;
    m_type = Type::Double;
}

void Property::SetBool(bool value)
{
    m_string.clear();
    m_int = 0;
    m_bool = value;
    m_type = Type::Bool;
}

void Property::ClearValue()
{
    m_string.clear();
    m_int = 0;
    m_type = Type::Empty;
}

std::string Property::GetString() const
{
    switch (m_type) {
    case Type::String:
        return m_string;
    case Type::Int:
        return IntegerToText(m_int);
    case Type::Double:
        return DoubleToText(m_double);
    case Type::Bool:
        return m_bool ? "true" : "false";
    case Type::Empty:
        break;
    }
    ThrowConversion(*this, "text");
}

std::int64_t Property::GetInt64() const
{
    switch (m_type) {
    case Type::Int:
        return m_int;
    case Type::Bool:
        return m_bool ? 1 : 0;
    case Type::Double:
        if (IsExactInteger(m_double))
            return static_cast<std::int64_t>(m_double);
        break;
    case Type::String:
        if (auto parsed = TextToInteger(m_string))
            return *parsed;
        break;
    case Type::Empty:
        break;
    }
    ThrowConversion(*this, "a 64-bit integer");
}

double Property::GetDouble() const
{
    switch (m_type) {
    case Type::Double:
        return m_double;
    case Type::Int:
        return static_cast<double>(m_int);
    case Type::Bool:
        return m_bool ? 1.0 : 0.0;
    case Type::String:
        if (auto parsed = TextToDouble(m_string))
            return *parsed;
        break;
    case Type::Empty:
        break;
    }
    ThrowConversion(*this, "a number");
}

bool Property::GetBool() const
{
    switch (m_type) {
    case Type::Bool:
        return m_bool;
    case Type::Int:
        return m_int != 0;
    case Type::String:
        if (m_string == "true" || m_string == "1")
            return true;
        if (m_string == "false" || m_string == "0")
            return false;
        break;
    case Type::Double:
    case Type::Empty:
        break;
    }
    ThrowConversion(*this, "a flag");
}

void Property::MakeObject()
{
    if (m_kind == Kind::Array && !m_children.empty())
        BOOST_THROW_EXCEPTION(
            AddStack(PropertyException("property '" + m_name + "' is an array with elements")));
    m_kind = Kind::Object;
}

void Property::MakeArray()
{
    if (m_kind == Kind::Object && !m_children.empty())
        BOOST_THROW_EXCEPTION(
            AddStack(PropertyException("property '" + m_name + "' is an object with children")));
    m_kind = Kind::Array;
}

void Property::SetClassName(std::string className)
{
    MakeObject();
    m_className = std::move(className);
}

Property* Property::Find(const std::string& key)
{
    return const_cast<Property*>(static_cast<const Property&>(*this).Find(key));
}

const Property* Property::Find(const std::string& key) const
{
    if (!m_index.empty())
        return FindIndexed(key);
    for (const auto& child : m_children)
        if (child->m_name == key)
            return child.get();
    return nullptr;
}

namespace {

std::size_t HashName(const std::string& name)
{
    return std::hash<std::string>()(name);
}

} // namespace

void Property::RebuildIndex()
{
    std::size_t slots = 32;
    while (slots < m_children.size() * 2)
        slots *= 2;
    m_index.assign(slots, 0);
    for (std::size_t i = 0; i < m_children.size(); ++i)
        IndexChild(i);
}

void Property::IndexChild(std::size_t position)
{
    if (m_children.size() * 2 > m_index.size()) {
        RebuildIndex();
        return;
    }
    const std::string& name = m_children[position]->m_name;
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = HashName(name) & mask;; slot = (slot + 1) & mask) {
        if (m_index[slot] == 0) {
            m_index[slot] = static_cast<std::uint32_t>(position + 1);
            return;
        }
        if (m_children[m_index[slot] - 1]->m_name == name)
            return; // the first occurrence keeps the slot
    }
}

const Property* Property::FindIndexed(const std::string& key) const
{
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = HashName(key) & mask;; slot = (slot + 1) & mask) {
        if (m_index[slot] == 0)
            return nullptr;
        const Property* child = m_children[m_index[slot] - 1].get();
        if (child->m_name == key)
            return child;
    }
}

Property& Property::operator[](const std::string& key)
{
    if (Property* existing = Find(key))
        return *existing;
    return AddChild(key);
}

Property& Property::AddChild(std::string name)
{
    if (m_kind == Kind::Plain)
        m_kind = Kind::Object;
    m_children.push_back(std::make_unique<Property>(std::move(name)));
    if (!m_index.empty())
        IndexChild(m_children.size() - 1);
    else if (m_children.size() >= INDEX_THRESHOLD)
        RebuildIndex();
    return *m_children.back();
}

Property& Property::Add(Property child)
{
    Property& added = AddChild(child.GetName());
    added = std::move(child);
    return added;
}

std::size_t Property::RemoveChildren(const std::string& key)
{
    const std::size_t before = m_children.size();
    std::vector<std::unique_ptr<Property>> kept;
    kept.reserve(before);
    for (auto& child : m_children)
        if (child->m_name != key)
            kept.push_back(std::move(child));
    m_children = std::move(kept);
    m_index.clear();
    if (m_children.size() >= INDEX_THRESHOLD)
        RebuildIndex();
    return before - m_children.size();
}

void Property::Clear()
{
    ClearValue();
    m_className.clear();
    m_children.clear();
    m_index.clear();
    m_kind = Kind::Plain;
}

bool Property::operator==(const Property& other) const
{
    if (m_name != other.m_name || m_className != other.m_className || m_type != other.m_type ||
        m_kind != other.m_kind || m_children.size() != other.m_children.size())
        return false;
    switch (m_type) {
    case Type::String:
        if (m_string != other.m_string)
            return false;
        break;
    case Type::Int:
        if (m_int != other.m_int)
            return false;
        break;
    case Type::Double:
        // A NaN equals a NaN, so that a copy of a tree equals its source.
        if (!(m_double == other.m_double || (std::isnan(m_double) && std::isnan(other.m_double))))
            return false;
        break;
    case Type::Bool:
        if (m_bool != other.m_bool)
            return false;
        break;
    case Type::Empty:
        break;
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (*m_children[i] != *other.m_children[i])
            return false;
    return true;
}

} // namespace Core
} // namespace Kelvor
