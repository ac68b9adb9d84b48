// Core::Property: a named tree of typed values, the in-memory form of sessions, metadata and
// statistics. Its text form is written and read by Core::PropertySerializer.
#pragma once

#include "Platform/Core/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Core {

// A value of the wrong type, a malformed text form, or a tree too deep to hold.
class PropertyException : public virtual Exception {
public:
    using Exception::Exception;
};

class Property {
public:
    enum class Type : std::uint8_t { Empty, String, Int, Double, Bool };

    Property() = default;
    explicit Property(std::string name);
    Property(const Property& other);
    Property(Property&& other) noexcept;
    Property& operator=(const Property& other);
    Property& operator=(Property&& other) noexcept;
    ~Property();

    const std::string& GetName() const { return m_name; }

    // The scalar value. A node may hold a value, children, or both.
    Type GetType() const { return m_type; }
    bool HasValue() const { return m_type != Type::Empty; }
    void SetString(std::string value);
    void SetInt64(std::int64_t value);
    void SetDouble(double value);
    void SetBool(bool value);
    void ClearValue();

    // Typed reads convert between the numeric types and text where the value survives; a value
    // that cannot be converted raises Core::PropertyException.
    std::string GetString() const;
    std::int64_t GetInt64() const;
    double GetDouble() const;
    bool GetBool() const;

    // An object node keeps its children in insertion order; an array node's children are its
    // elements (unnamed). A node that was made an object or an array stays one when empty, so
    // the text form keeps "{}" and "[]" apart from an absent key.
    bool IsObject() const { return m_kind == Kind::Object; }
    bool IsArray() const { return m_kind == Kind::Array; }
    void MakeObject();
    void MakeArray();

    // The class name recorded with an object node (empty when none).
    const std::string& GetClassName() const;
    void SetClassName(std::string className);

    std::size_t GetChildCount() const { return m_branch ? m_branch->children.size() : 0; }
    // std::out_of_range for an index at or past the count.
    Property& GetChild(std::size_t index) { return *Children().at(index); }
    const Property& GetChild(std::size_t index) const { return *Children().at(index); }

    // The first child named key, or null.
    Property* Find(const std::string& key);
    const Property* Find(const std::string& key) const;
    bool HasChild(const std::string& key) const { return Find(key) != nullptr; }

    // The first child named key, appended when absent.
    Property& operator[](const std::string& key);

    // Appends a child even when one of that name exists. Children keep their addresses for the
    // life of their parent, so a reference to one stays valid while siblings are added.
    Property& AddChild(std::string name = std::string());
    // Appends child, under its own name, in the same way.
    Property& Add(Property child);
    // Appends a child named key unless one of that name exists; null when one does.
    Property* AddUniqueChild(const std::string& key);

    // Removes every child named key; returns how many were removed.
    std::size_t RemoveChildren(const std::string& key);
    void Clear();

    bool operator==(const Property& other) const;
    bool operator!=(const Property& other) const { return !(*this == other); }

private:
    enum class Kind : std::uint8_t { Plain, Object, Array };

    // What only inner nodes have, made with a node's first child or class name, so that a
    // leaf (most of any tree) is one small allocation. Children live in blocks of slots that
    // never move, so they keep their addresses; a block holds more slots the more children
    // the node has, up to a few, so a wide node costs few allocations and little room is
    // left unused. Nodes with many children find them by name through an open-addressing
    // table of the first occurrence of each name (child position + 1; 0 is a free slot), kept
    // up to date by the writers, so lookups change nothing and a tree may be read from several
    // threads.
    struct Branch {
        Branch() = default;
        Branch(const Branch&) = delete;
        Branch& operator=(const Branch&) = delete;
        // Takes the subtree apart without recursion, so no depth of tree exhausts the stack.
        ~Branch();
        void FreeBlocks();

        std::string className;
        std::vector<Property*> children;
        // The newest block; each block begins with the address of the one before it.
        unsigned char* blocks = nullptr;
        unsigned char* nextSlot = nullptr;
        std::uint32_t freeSlots = 0;
        std::uint32_t allSlots = 0;
        std::vector<std::uint32_t> index;
    };

    // The scalar value; text is owned by the node while the type is String.
    union Value {
        std::int64_t integer;
        double real;
        bool flag;
        std::string* text;
    };

    std::string m_name;
    Value m_value{};
    Type m_type = Type::Empty;
    Kind m_kind = Kind::Plain;
    std::unique_ptr<Branch> m_branch;

    static constexpr std::size_t INDEX_THRESHOLD = 32;

    const std::vector<Property*>& Children() const;
    Branch& OwnBranch();
    // Frees the text of a String value; the type is then to be set by the caller.
    void ReleaseText();
    // Room for one more child: a slot of a block, and a place in the list.
    static void* TakeSlot(Branch& branch);
    // A new child at the end, not yet indexed.
    Property& Append(std::string name);
    void RebuildIndex();
    void IndexChild(std::size_t position);
    const Property* FindIndexed(const std::string& key) const;
};

} // namespace Core
} // namespace Kelvor
