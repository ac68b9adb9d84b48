/*
 * Holds a node's scalar in a tagged union and puts children, class name and name index in a branch
 * allocated when first needed. A new child goes through Append, which constructs it in a slot from
 * TakeSlot and lists it; the public adders then enter it in the index once the node is wide
 * enough. Find reads that index, or scans the list while there is none. Removal destroys children
 * in place, drops the index, which stores positions, and rebuilds it if still needed. Teardown
 * takes a subtree apart with loops over lists of branches.
 */
#include "Platform/Core/Property.h"

#include "Platform/Core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace Kelvor {
namespace Core {

namespace {

// Names the node and the wanted type. It never returns, so the typed readers can end with this
// call and no return value.
[[noreturn]] void ThrowConversion(const Property& node, const char* wanted)
{
    BOOST_THROW_EXCEPTION(AddStack(PropertyException("property '" + node.GetName() +
                                                     "' holds no value readable as " + wanted)));
}

// Names of one node tend to share their length and their start ("x1", "x2"); their last
// characters part most of them before a call compares the whole text.
bool SameName(const std::string& name, const std::string& key)
{
    // The length test comes first, so both last characters are in range; two empty names match
    // without reading one.
    const std::size_t size = name.size();
    return size == key.size() &&
           (size == 0 || (name[size - 1] == key[size - 1] &&
                          std::memcmp(name.data(), key.data(), size - 1) == 0));
}

} // namespace

Property::Property(std::string name) : m_name(std::move(name)) {}

Property::Property(const Property& other)
    : m_name(other.m_name), m_value(other.m_value), m_type(other.m_type), m_kind(other.m_kind)
{
    // The member list copied the other node's text pointer; it is replaced at once, so each node
    // deletes its own string. If this allocation throws, the destructor does not run and the
    // shared text is left alone.
    if (m_type == Type::String)
        m_value.text = new std::string(*other.m_value.text);
    if (!other.m_branch)
        return;
    // A constructor that throws never reaches ~Property, so the text is freed by hand. m_branch is
    // a complete member by then and destroys the children copied so far.
    try {
        Branch& branch = OwnBranch();
        branch.className = other.m_branch->className;
        branch.children.reserve(other.m_branch->children.size());
        for (const Property* child : other.m_branch->children) {
            // Should this copy throw, its slot is not yet listed in children, so teardown runs no
            // destructor on it.
            Property* const copy = new (TakeSlot(branch)) Property(*child);
            branch.children.push_back(copy);
        }
        if (branch.children.size() >= INDEX_THRESHOLD)
            RebuildIndex();
    } catch (...) {
        ReleaseText();
        throw;
    }
}

Property::Property(Property&& other) noexcept
    : m_name(std::move(other.m_name)), m_value(other.m_value), m_type(other.m_type),
      m_kind(other.m_kind), m_branch(std::move(other.m_branch))
{
    // other still has its destructor to run; as Empty it no longer deletes the text now owned
    // here. It keeps its kind but has no children.
    other.m_type = Type::Empty;
    other.m_value.integer = 0;
}

Property& Property::operator=(Property&& other) noexcept
{
    if (this == &other)
        return *this;
    // Taken out of other first: other may lie in this node's subtree, which goes below.
    std::string name = std::move(other.m_name);
    const Value value = other.m_value;
    const Type type = other.m_type;
    const Kind kind = other.m_kind;
    std::unique_ptr<Branch> branch = std::move(other.m_branch);
    other.m_type = Type::Empty;
    other.m_value.integer = 0;
    ReleaseText();
    m_name = std::move(name);
    m_value = value;
    m_type = type;
    m_kind = kind;
    // Last, because replacing the branch destroys the old subtree and may destroy other with it.
    m_branch = std::move(branch);
    return *this;
}

void Property::ReleaseText()
{
    if (m_type == Type::String)
        delete m_value.text;
    m_value.integer = 0;
}

Property& Property::operator=(const Property& other)
{
    if (this != &other) {
        // Copying first leaves this node unchanged if the copy throws, and still works when other
        // is one of its own descendants.
        Property copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Property::~Property()
{
    ReleaseText();
}

namespace {

// A block of slots begins with the address of the block made before it.
constexpr std::size_t BLOCK_HEADER = sizeof(unsigned char*);
static_assert(BLOCK_HEADER % alignof(Property) == 0, "slots after the header stay aligned");

} // namespace

Property::Branch::~Branch()
{
    // Without recursion, in stages: the inner nodes' branches are taken out of the tree first,
    // then the leaves, most of any tree, are destroyed in place, then the branches, and the
    // blocks the children lived in go last, all together. Freed between the leaves' small
    // texts, each block or list that joined a large free run made the allocator sort every
    // small chunk freed so far into its lists again.
    std::vector<std::unique_ptr<Branch>> pending;
    const auto takeBranches = [&pending](Branch& branch) {
        for (Property* child : branch.children)
            if (child->m_branch)
                pending.push_back(std::move(child->m_branch));
    };
    takeBranches(*this);
    // pending grows inside the loop as deeper branches are added, hence an index and not
    // iterators. Moving a unique_ptr does not move its Branch, so the reference passed in survives
    // a reallocation.
    for (std::size_t i = 0; i < pending.size(); ++i)
        takeBranches(*pending[i]);

    std::vector<unsigned char*> chains;
    chains.reserve(pending.size() + 1);
    const auto destroyChildren = [&chains](Branch& branch) {
        // By now no child owns a branch, so its destructor frees only its name and text and cannot
        // recurse.
        for (Property* child : branch.children)
            child->~Property();
        // Emptied, as blocks is below, so that the branch's own destructor, run by pending.clear,
        // finds nothing to destroy or free again.
        branch.children.clear();
        if (branch.blocks)
            chains.push_back(std::exchange(branch.blocks, nullptr));
    };
    destroyChildren(*this);
    for (const std::unique_ptr<Branch>& branch : pending)
        destroyChildren(*branch);
    pending.clear();
    for (unsigned char* chain : chains) {
        blocks = chain;
        FreeBlocks();
    }
}

void Property::Branch::FreeBlocks()
{
    while (blocks) {
        unsigned char* const block = blocks;
        // The link is read out before the block that holds it is deleted; the first block made
        // stores null and ends the walk.
        std::memcpy(&blocks, block, BLOCK_HEADER);
        ::operator delete(block);
    }
}

const std::vector<Property*>& Property::Children() const
{
    static const std::vector<Property*> none;
    return m_branch ? m_branch->children : none;
}

Property::Branch& Property::OwnBranch()
{
    if (!m_branch)
        m_branch = std::make_unique<Branch>();
    return *m_branch;
}

void* Property::TakeSlot(Branch& branch)
{
    // Blocks of 1, 1, 2, 4, then 8 slots: a node of one or two children wastes nothing, a
    // wider one leaves fewer than 8 slots unused and allocates once per 8 children.
    constexpr std::uint32_t MAX_BLOCK_SLOTS = 8;
    // The list grows before the slot is used, so the push_back that follows construction cannot
    // throw and lose a constructed child.
    if (branch.children.size() == branch.children.capacity())
        branch.children.reserve(std::max<std::size_t>(2, branch.children.capacity() * 2));
    if (branch.freeSlots == 0) {
        const std::uint32_t slots =
            std::min(std::max<std::uint32_t>(branch.allSlots, 1), MAX_BLOCK_SLOTS);
        // Left uninitialised: each slot is constructed when it is taken.
        auto* const block =
            static_cast<unsigned char*>(::operator new(BLOCK_HEADER + slots * sizeof(Property)));
        std::memcpy(block, &branch.blocks, BLOCK_HEADER);
        branch.blocks = block;
        branch.nextSlot = block + BLOCK_HEADER;
        branch.freeSlots = slots;
        branch.allSlots += slots;
    }
    void* const slot = branch.nextSlot;
    branch.nextSlot += sizeof(Property);
    --branch.freeSlots;
    return slot;
}

Property& Property::Append(std::string name)
{
    Branch& branch = OwnBranch();
    Property* const child = new (TakeSlot(branch)) Property(std::move(name));
    branch.children.push_back(child);
    return *child;
}

void Property::SetString(std::string value)
{
    if (m_type == Type::String) {
        *m_value.text = std::move(value);
        return;
    }
    // Allocated before the old value is dropped, so a failed allocation leaves the node as it was.
    std::string* const text = new std::string(std::move(value));
    ReleaseText();
    m_value.text = text;
    m_type = Type::String;
}

void Property::SetInt64(std::int64_t value)
{
    ReleaseText();
    m_value.integer = value;
    m_type = Type::Int;
}

void Property::SetDouble(double value)
{
    ReleaseText();
    m_value.real = value;
    m_type = Type::Double;
}

void Property::SetBool(bool value)
{
    ReleaseText();
    m_value.flag = value;
    m_type = Type::Bool;
}

void Property::ClearValue()
{
    ReleaseText();
    m_type = Type::Empty;
}

std::string Property::GetString() const
{
    switch (m_type) {
    case Type::String:
        return *m_value.text;
    case Type::Int:
        return IntegerToText(m_value.integer);
    case Type::Double:
        return DoubleToText(m_value.real);
    case Type::Bool:
        return m_value.flag ? "true" : "false";
    case Type::Empty:
        break;
    }
    ThrowConversion(*this, "text");
}

std::int64_t Property::GetInt64() const
{
    switch (m_type) {
    case Type::Int:
        return m_value.integer;
    case Type::Bool:
        return m_value.flag ? 1 : 0;
    case Type::Double:
        // A double that IsExactInteger rejects goes on to the throw instead of being cut to a
        // whole number.
        if (IsExactInteger(m_value.real))
            return static_cast<std::int64_t>(m_value.real);
        break;
    case Type::String:
        if (auto parsed = TextToInteger(*m_value.text))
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
        return m_value.real;
    case Type::Int:
        return static_cast<double>(m_value.integer);
    case Type::Bool:
        return m_value.flag ? 1.0 : 0.0;
    case Type::String:
        if (auto parsed = TextToDouble(*m_value.text))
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
        return m_value.flag;
    case Type::Int:
        return m_value.integer != 0;
    case Type::String:
        if (*m_value.text == "true" || *m_value.text == "1")
            return true;
        if (*m_value.text == "false" || *m_value.text == "0")
            return false;
        break;
    // A double is not read as a flag, not even 0.0 or 1.0, although GetDouble accepts a flag.
    case Type::Double:
    case Type::Empty:
        break;
    }
    ThrowConversion(*this, "a flag");
}

void Property::MakeObject()
{
    // Only an array with elements refuses; an empty one may still become an object, and MakeArray
    // mirrors this.
    if (m_kind == Kind::Array && GetChildCount() != 0)
        BOOST_THROW_EXCEPTION(
            AddStack(PropertyException("property '" + m_name + "' is an array with elements")));
    m_kind = Kind::Object;
}

void Property::MakeArray()
{
    if (m_kind == Kind::Object && GetChildCount() != 0)
        BOOST_THROW_EXCEPTION(
            AddStack(PropertyException("property '" + m_name + "' is an object with children")));
    m_kind = Kind::Array;
}

const std::string& Property::GetClassName() const
{
    static const std::string none;
    return m_branch ? m_branch->className : none;
}

void Property::SetClassName(std::string className)
{
    // Runs first, so a non-empty array throws before anything is changed.
    MakeObject();
    if (m_branch || !className.empty())
        OwnBranch().className = std::move(className);
}

Property* Property::Find(const std::string& key)
{
    return const_cast<Property*>(static_cast<const Property&>(*this).Find(key));
}

const Property* Property::Find(const std::string& key) const
{
    if (!m_branch)
        return nullptr;
    if (!m_branch->index.empty())
        return FindIndexed(key);
    for (const Property* child : m_branch->children)
        if (SameName(child->m_name, key))
            return child;
    return nullptr;
}

namespace {

std::size_t HashName(const std::string& name)
{
    return std::hash<std::string>()(name);
}

} // namespace

// The table size is a power of two, so that masking a hash gives a slot. With 32 children, 66
// slots are wanted and 128 are taken, which lasts until the 65th child is added.
void Property::RebuildIndex()
{
    Branch& branch = *m_branch;
    // Room for the next child too: the index would be rebuilt again by the very next add.
    std::size_t slots = 32;
    while (slots < (branch.children.size() + 1) * 2)
        slots *= 2;
    branch.index.assign(slots, 0);
    for (std::size_t i = 0; i < branch.children.size(); ++i)
        IndexChild(i);
}

void Property::IndexChild(std::size_t position)
{
    Branch& branch = *m_branch;
    // At most half the table is filled, so a probe meets a free slot and ends. RebuildIndex makes
    // the table large enough that its own calls here skip this branch, so the two cannot recurse
    // endlessly.
    if (branch.children.size() * 2 > branch.index.size()) {
        RebuildIndex();
        return;
    }
    const std::string& name = branch.children[position]->m_name;
    const std::size_t mask = branch.index.size() - 1;
    for (std::size_t slot = HashName(name) & mask;; slot = (slot + 1) & mask) {
        if (branch.index[slot] == 0) {
            branch.index[slot] = static_cast<std::uint32_t>(position + 1);
            return;
        }
        if (SameName(branch.children[branch.index[slot] - 1]->m_name, name))
            return; // the first occurrence keeps the slot
    }
}

const Property* Property::FindIndexed(const std::string& key) const
{
    const Branch& branch = *m_branch;
    const std::size_t mask = branch.index.size() - 1;
    for (std::size_t slot = HashName(key) & mask;; slot = (slot + 1) & mask) {
        // The probe follows the same sequence as IndexChild, so a free slot proves the name
        // absent. This holds because entries are not removed singly; RemoveChildren drops the
        // whole table.
        if (branch.index[slot] == 0)
            return nullptr;
        const Property* child = branch.children[branch.index[slot] - 1];
        if (SameName(child->m_name, key))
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
    Property& child = Append(std::move(name));
    const std::size_t count = m_branch->children.size();
    if (!m_branch->index.empty())
        IndexChild(count - 1);
    else if (count >= INDEX_THRESHOLD)
        RebuildIndex();
    return child;
}

Property* Property::AddUniqueChild(const std::string& key)
{
    // One probe of the index finds both an existing child and the free slot of a new one.
    if (m_branch && !m_branch->index.empty() &&
        (m_branch->children.size() + 1) * 2 <= m_branch->index.size()) {
        // The table has room for one more entry, so no rebuild is needed. With 128 slots this path
        // serves up to 63 existing children; at 64 the fallback below grows the table through
        // AddChild.
        Branch& branch = *m_branch;
        const std::size_t mask = branch.index.size() - 1;
        std::size_t slot = HashName(key) & mask;
        for (; branch.index[slot] != 0; slot = (slot + 1) & mask)
            if (SameName(branch.children[branch.index[slot] - 1]->m_name, key))
                return nullptr;
        if (m_kind == Kind::Plain)
            m_kind = Kind::Object;
        Property& child = Append(key);
        // children already holds the new child, so its size is the position plus one that the
        // index stores. Append leaves the index alone, so slot is still the free one found above.
        branch.index[slot] = static_cast<std::uint32_t>(branch.children.size());
        return &child;
    }
    if (Find(key))
        return nullptr;
    return &AddChild(key);
}

Property& Property::Add(Property child)
{
    // Added under its own name first, so the index entry made here still matches once the whole
    // node, name included, is moved in.
    Property& added = AddChild(child.GetName());
    added = std::move(child);
    return added;
}

std::size_t Property::RemoveChildren(const std::string& key)
{
    if (!m_branch)
        return 0;
    Branch& branch = *m_branch;
    const std::size_t before = branch.children.size();
    std::vector<Property*> kept;
    // Reserved up front, so no push_back can throw once children have begun to be destroyed.
    kept.reserve(before);
    for (Property* child : branch.children) {
        if (child->m_name != key) {
            kept.push_back(child);
            continue;
        }
        // Its slot stays unused until the node goes; the child and its subtree go now.
        child->~Property();
    }
    branch.children = std::move(kept);
    // Children after a removed one have shifted, so the old positions would lead to the wrong
    // nodes.
    branch.index.clear();
    if (branch.children.size() >= INDEX_THRESHOLD)
        RebuildIndex();
    return before - branch.children.size();
}

void Property::Clear()
{
    ClearValue();
    // Destroys the children, so pointers to them end here; the node's own name stays.
    m_branch.reset();
    m_kind = Kind::Plain;
}

bool Property::operator==(const Property& other) const
{
    if (m_name != other.m_name || GetClassName() != other.GetClassName() ||
        m_type != other.m_type || m_kind != other.m_kind ||
        GetChildCount() != other.GetChildCount())
        return false;
    switch (m_type) {
    case Type::String:
        if (*m_value.text != *other.m_value.text)
            return false;
        break;
    case Type::Int:
        if (m_value.integer != other.m_value.integer)
            return false;
        break;
    case Type::Double:
        // A NaN equals a NaN, so that a copy of a tree equals its source.
        if (!(m_value.real == other.m_value.real ||
              (std::isnan(m_value.real) && std::isnan(other.m_value.real))))
            return false;
        break;
    case Type::Bool:
        if (m_value.flag != other.m_value.flag)
            return false;
        break;
    case Type::Empty:
        break;
    }
    // Counts are equal here, so a nonzero count means both nodes have a branch. Order matters:
    // children a, b do not equal b, a.
    for (std::size_t i = 0; i < GetChildCount(); ++i)
        if (*m_branch->children[i] != *other.m_branch->children[i])
            return false;
    return true;
}

} // namespace Core
} // namespace Kelvor
