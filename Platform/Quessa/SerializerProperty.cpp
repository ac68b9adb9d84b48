/*
 * Puts the keyed serializer interface over a Core::Property tree. A Node holds no values of its
 * own: it points at one Property, and reads and writes go straight to the tree, which the caller
 * must keep alive. Keyed writes find their target through SlotForWrite and keyed reads through
 * Lookup; ArrayNodeImpl overrides these two to give arrays their own rules and inherits the rest.
 * Nodes for children come from MakeNode and MakeArrayNode, which hand on the shared TreeState and,
 * for detached trees, the owner.
 */
#include "Platform/Quessa/SerializerProperty.h"

#include "Platform/Core/NumberText.h"

#include <glog/logging.h>
#include <memory>

namespace Kelvor {
namespace Quessa {

// The result is a reference, so the empty string has to be static to outlive the call.
const std::string& ISerializable::GetClassId() const
{
    static const std::string none;
    return none;
}

namespace {

using Core::Property;

// Being noreturn lets ReadInt, ReadDouble and the array's Lookup end in this call without a return
// value.
[[noreturn]] void FailRead(const std::string& key, const std::string& problem)
{
    BOOST_THROW_EXCEPTION(AddStack(SerializerException("key '" + key + "': " + problem)));
}

// Words for error texts of the form "holds an integer, not text". Arrays and children are told
// apart first, so the switch deals with plain values only.
const char* TypeName(const Property& node)
{
    if (node.IsArray())
        return "an array";
    if (node.IsObject())
        return "a child";
    switch (node.GetType()) {
    case Property::Type::String:
        return "text";
    case Property::Type::Int:
        return "an integer";
    case Property::Type::Double:
        return "a number";
    case Property::Type::Bool:
        return "a flag";
    case Property::Type::Empty:
        break;
    }
    return "no value";
}

// What a whole tree shares: the write-defaults flag.
struct TreeState {
    // Nodes hold this through a shared_ptr, so a change made through one of them is seen by the
    // others of the tree.
    bool writeDefaults = true;
};

class Node : public virtual ISerializer, public RefCountImpl {
public:
    // An empty owner means that the tree belongs to the caller and must outlive this node.
    Node(Property* node, std::shared_ptr<TreeState> state, std::shared_ptr<Property> owner = {})
        : m_node(node), m_state(std::move(state)), m_owner(std::move(owner))
    {
    }

    void WriteString(const std::string& key, const std::string& value) override
    {
        // A null slot means that the key is taken; the value is then dropped without an error,
        // here and in the other writers.
        if (Property* slot = SlotForWrite(key))
            slot->SetString(value);
    }
    void WriteInt(const std::string& key, std::int64_t value) override
    {
        if (Property* slot = SlotForWrite(key))
            slot->SetInt64(value);
    }
    void WriteBool(const std::string& key, bool value) override
    {
        if (Property* slot = SlotForWrite(key))
            slot->SetBool(value);
    }
    void WriteDouble(const std::string& key, double value) override
    {
        if (Property* slot = SlotForWrite(key))
            slot->SetDouble(value);
    }
    void WriteObject(const std::string& key, const ISerializableBase& object) override
    {
        Property* slot = SlotForWrite(key);
        // For a taken key the object's Serialize is not run at all.
        if (!slot)
            return;
        slot->SetClassName(object.GetClassId());
        object.Serialize(MakeNode(slot));
    }
    SP<ISerializer> CreateChild(const std::string& key) override
    {
        Property* slot = SlotForWrite(key);
        // The caller gets a working node even for a repeated key and need not test for null. Its
        // writes land in a separate tree that is freed with the last node referring to it.
        if (!slot) {
            SP<Node> detached = Detached(slot);
            slot->MakeObject();
            // Called on detached, not on this: only detached carries the owner of the new tree. A
            // node made by this object would be left with a dangling pointer once detached is
            // gone.
            return detached->MakeNode(slot);
        }
        slot->MakeObject();
        return MakeNode(slot);
    }
    SP<ISerializerArray> CreateArray(const std::string& key) override
    {
        Property* slot = SlotForWrite(key);
        if (!slot) {
            // As in CreateChild, the array node must come from detached to keep the separate tree
            // alive.
            SP<Node> detached = Detached(slot);
            slot->MakeArray();
            return detached->MakeArrayNode(slot);
        }
        slot->MakeArray();
        return MakeArrayNode(slot);
    }

    bool HasKey(const std::string& key) const override { return Lookup(key) != nullptr; }

    std::string ReadString(const std::string& key, const std::string& defaultValue) const override
    {
        const Property* stored = LookupValue(key);
        if (!stored)
            return defaultValue;
        if (stored->GetType() != Property::Type::String)
            FailRead(key, std::string("holds ") + TypeName(*stored) + ", not text");
        return stored->GetString();
    }
    std::int64_t ReadInt(const std::string& key, std::int64_t defaultValue) const override
    {
        const Property* stored = LookupValue(key);
        if (!stored)
            return defaultValue;
        if (stored->GetType() == Property::Type::Int)
            return stored->GetInt64();
        // A stored 3.0 reads as 3, while 3.5 goes on to FailRead. The test has to precede the
        // cast, since converting a double outside the integer's range is undefined.
        if (stored->GetType() == Property::Type::Double &&
            Core::IsExactInteger(stored->GetDouble()))
            return static_cast<std::int64_t>(stored->GetDouble());
        FailRead(key, std::string("holds ") + TypeName(*stored) + ", not an integer");
    }
    bool ReadBool(const std::string& key, bool defaultValue) const override
    {
        const Property* stored = LookupValue(key);
        if (!stored)
            return defaultValue;
        if (stored->GetType() != Property::Type::Bool)
            FailRead(key, std::string("holds ") + TypeName(*stored) + ", not a flag");
        return stored->GetBool();
    }
    double ReadDouble(const std::string& key, double defaultValue) const override
    {
        const Property* stored = LookupValue(key);
        if (!stored)
            return defaultValue;
        if (stored->GetType() == Property::Type::Double || stored->GetType() == Property::Type::Int)
            return stored->GetDouble();
        FailRead(key, std::string("holds ") + TypeName(*stored) + ", not a number");
    }
    void ReadObject(const std::string& key, ISerializableBase& object) const override
    {
        // GetChild also accepts an array under key; a keyed read by the object then raises through
        // ArrayNodeImpl::Lookup.
        if (SP<const ISerializer> child = GetChild(key))
            object.Deserialize(child);
    }

    SP<ISerializer> GetChild(const std::string& key) override { return ChildNode(key); }
    SP<const ISerializer> GetChild(const std::string& key) const override
    {
        // ChildNode is non-const because it makes writable nodes; the const return type takes the
        // writing methods away from the caller again.
        return const_cast<Node*>(this)->ChildNode(key);
    }
    SP<ISerializerArray> GetArray(const std::string& key) override { return ArrayNode(key); }
    SP<const ISerializerArray> GetArray(const std::string& key) const override
    {
        return const_cast<Node*>(this)->ArrayNode(key);
    }
    std::string GetClassName() const override { return m_node->GetClassName(); }

    bool& WriteDefaultsFlag() override { return m_state->writeDefaults; }
    bool WriteDefaultsFlag() const override { return m_state->writeDefaults; }

protected:
    // The new child that a keyed write fills, or null when the key is taken.
    virtual Property* SlotForWrite(const std::string& key)
    {
        Property* const slot = m_node->AddUniqueChild(key);
        if (!slot)
            VLOG(1) << "serializer: key '" << key << "' written twice; the first value is kept";
        return slot;
    }

    virtual const Property* Lookup(const std::string& key) const { return m_node->Find(key); }

    SP<ISerializer> MakeNode(Property* node) const;
    SP<ISerializerArray> MakeArrayNode(Property* node) const;

    // Points into the tree and does not own it; where m_owner is set, that keeps the tree alive.
    Property* m_node;
    std::shared_ptr<TreeState> m_state;
    // Set on nodes of a detached tree, which nobody else keeps alive.
    std::shared_ptr<Property> m_owner;

private:
    // A node over a tree of its own, whose writes go nowhere: what a repeated key gets.
    // slot receives the detached tree's root.
    SP<Node> Detached(Property*& slot)
    {
        // The root is shared with the new node and with those made from it. The state is still
        // that of the original tree, so writers see the same write-defaults flag in a detached
        // node.
        auto owned = std::make_shared<Property>();
        slot = owned.get();
        return MakeSP<Node>(slot, m_state, owned);
    }

    // Null means absent, upon which the Read methods return their default. A child or an array
    // raises here, before those methods look at the value's type.
    const Property* LookupValue(const std::string& key) const
    {
        const Property* stored = Lookup(key);
        if (stored && (stored->IsObject() || stored->IsArray()))
            FailRead(key, std::string("holds ") + TypeName(*stored) + ", not a value");
        return stored;
    }

    // Follows what is stored: an array yields an array node, a child a plain one, and a value
    // raises. An absent key gives null.
    SP<ISerializer> ChildNode(const std::string& key)
    {
        Property* stored = const_cast<Property*>(Lookup(key));
        if (!stored)
            return nullptr;
        if (stored->IsArray())
            return MakeArrayNode(stored);
        if (!stored->IsObject())
            FailRead(key, std::string("holds ") + TypeName(*stored) + ", not a child");
        return MakeNode(stored);
    }

    // Stricter than ChildNode: a child under key raises as well, since it has no elements to
    // offer.
    SP<ISerializerArray> ArrayNode(const std::string& key)
    {
        Property* stored = const_cast<Property*>(Lookup(key));
        if (!stored)
            return nullptr;
        if (!stored->IsArray())
            FailRead(key, std::string("holds ") + TypeName(*stored) + ", not an array");
        return MakeArrayNode(stored);
    }
};

// Both bases derive virtually from ISerializer and so share one such base, which lets Node's
// methods implement the keyed part of ISerializerArray.
class ArrayNodeImpl : public ISerializerArray, public Node {
public:
    using Node::Node;

    std::size_t GetCount() const override { return m_node->GetChildCount(); }
    SP<ISerializer> GetItem(std::size_t index) override { return Item(index); }
    SP<const ISerializer> GetItem(std::size_t index) const override
    {
        return const_cast<ArrayNodeImpl*>(this)->Item(index);
    }
    SP<ISerializer> AddItem() override
    {
        Property& element = m_node->AddChild();
        // Made an object at once, because Item refuses an element that is neither a child nor an
        // array, even if no key was ever written to it.
        element.MakeObject();
        return MakeNode(&element);
    }

protected:
    // Never returns null, so a keyed write on an array is not dropped. Order decides the grouping:
    // writing A, B, B, A gives the elements {A, B} and {B, A}. A last element that is itself an
    // array is left alone and a new one is started.
    Property* SlotForWrite(const std::string& key) override
    {
        const std::size_t count = m_node->GetChildCount();
        Property* last = count > 0 ? &m_node->GetChild(count - 1) : nullptr;
        if (!last || !last->IsObject() || last->HasChild(key)) {
            last = &m_node->AddChild();
            last->MakeObject();
        }
        return &last->AddChild(key);
    }

    // HasKey, the value reads, GetChild and GetArray all come through here, so each of them raises
    // on an array.
    const Property* Lookup(const std::string& key) const override
    {
        // Stored text may hold an array where a record expects a child: bad input, not misuse.
        FailRead(key, "read from an array, which holds elements, not keys");
    }

private:
    SP<ISerializer> Item(std::size_t index)
    {
        // An index out of range is the caller's mistake and raises std::out_of_range; an element
        // of the wrong kind is a matter of the stored data and raises SerializerException.
        if (index >= m_node->GetChildCount())
            BOOST_THROW_EXCEPTION(
                AddStack(std::out_of_range("array element " + std::to_string(index) + " of " +
                                           std::to_string(m_node->GetChildCount()))));
        Property& element = m_node->GetChild(index);
        if (element.IsArray())
            return MakeArrayNode(&element);
        if (!element.IsObject())
            BOOST_THROW_EXCEPTION(
                AddStack(SerializerException("array element " + std::to_string(index) + " holds " +
                                             TypeName(element) + ", not a child")));
        return MakeNode(&element);
    }
};

// Passing m_owner on keeps a detached tree alive for nodes at any depth below its root.
SP<ISerializer> Node::MakeNode(Property* node) const
{
    return MakeSP<Node>(node, m_state, m_owner);
}

// Defined after ArrayNodeImpl, since creating one needs the complete class.
SP<ISerializerArray> Node::MakeArrayNode(Property* node) const
{
    return MakeSP<ArrayNodeImpl>(node, m_state, m_owner);
}

// Each call starts a new TreeState, so two roots made over the same tree do not share their
// write-defaults flag. A tree that is an array gets an array node, and keyed writes on the root
// then follow the array rules.
SP<ISerializer> MakeRoot(Property& tree)
{
    auto state = std::make_shared<TreeState>();
    if (tree.IsArray())
        return MakeSP<ArrayNodeImpl>(&tree, state);
    return MakeSP<Node>(&tree, state);
}

} // namespace

// The tree is written in place, so values appear in it as soon as a write returns.
SP<ISerializer> SerializerProperty::Create(Core::Property& tree)
{
    return MakeRoot(tree);
}

SP<const ISerializer> SerializerProperty::Create(const Core::Property& tree)
{
    // Only const operations are reachable through the returned node.
    return MakeRoot(const_cast<Core::Property&>(tree));
}

} // namespace Quessa
} // namespace Kelvor
