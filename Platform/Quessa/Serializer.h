// The keyed serializer every persistable record writes itself into and reads itself back from.
//
// Rules of this implementation that records may rely on:
// - A key written twice on one plain node keeps its first value; later writes of that key, of
//   any kind, are dropped (CreateChild and CreateArray then return a detached node whose writes
//   go nowhere). Records that share a node with a helper therefore keep their own values.
// - Read*(key, default) returns the default when key is absent. A stored value of another type
//   is converted only where nothing is lost: an integer reads as a double, a double with no
//   fraction (within 64 bits) reads as an integer. Anything else, and reading a key that holds a
//   child or an array as a value, raises SerializerException naming the key.
// - ReadObject on an absent key leaves the target untouched.
// - On an array, a keyed write adds to the last element, or starts a new element when the last
//   one already holds that key: "COLOR", "KEY", "COLOR", "KEY" make two elements.
// - Keyed reads on an array itself (HasKey included) raise SerializerException naming the key:
//   elements are read through GetItem.
// - WriteDefaultsFlag() starts true (every value is written) and is shared by the whole tree.
// - The default class name of an ISerializable is empty.
#pragma once

#include "Platform/Core/Exception.h"
#include "Platform/Core/RefCount.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Quessa {

class ISerializer;
class ISerializerArray;

// A stored value of the wrong type, or a structure the reader cannot use.
class SerializerException : public virtual Exception {
public:
    using Exception::Exception;
};

class ISerializableBase {
public:
    virtual ~ISerializableBase() = default;
    virtual const std::string& GetClassId() const = 0;
    virtual void Serialize(SP<ISerializer> serializer) const = 0;
    virtual void Deserialize(SP<const ISerializer> serializer) = 0;
};

class ISerializable : public virtual ISerializableBase {
public:
    // Records that are never created by class name keep the empty default.
    const std::string& GetClassId() const override;
};

class ISerializer : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(ISerializer);

    virtual void WriteString(const std::string& key, const std::string& value) = 0;
    virtual void WriteInt(const std::string& key, std::int64_t value) = 0;
    virtual void WriteBool(const std::string& key, bool value) = 0;
    virtual void WriteDouble(const std::string& key, double value) = 0;
    // A child under key, filled by object.Serialize, that records object.GetClassId().
    virtual void WriteObject(const std::string& key, const ISerializableBase& object) = 0;
    virtual SP<ISerializer> CreateChild(const std::string& key) = 0;
    virtual SP<ISerializerArray> CreateArray(const std::string& key) = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string ReadString(const std::string& key,
                                   const std::string& defaultValue) const = 0;
    virtual std::int64_t ReadInt(const std::string& key, std::int64_t defaultValue) const = 0;
    virtual bool ReadBool(const std::string& key, bool defaultValue) const = 0;
    virtual double ReadDouble(const std::string& key, double defaultValue) const = 0;
    // Runs object.Deserialize on the child under key; an absent key leaves object untouched.
    virtual void ReadObject(const std::string& key, ISerializableBase& object) const = 0;
    // Null when absent.
    virtual SP<ISerializer> GetChild(const std::string& key) = 0;
    virtual SP<const ISerializer> GetChild(const std::string& key) const = 0;
    virtual SP<ISerializerArray> GetArray(const std::string& key) = 0;
    virtual SP<const ISerializerArray> GetArray(const std::string& key) const = 0;
    // The class name that WriteObject recorded for this node; empty when none.
    virtual std::string GetClassName() const = 0;

    // While false, writers may omit values equal to their defaults.
    virtual bool& WriteDefaultsFlag() = 0;
    virtual bool WriteDefaultsFlag() const = 0;
};

class ISerializerArray : public virtual ISerializer {
public:
    KELVOR_SP_ALIASES(ISerializerArray);

    virtual std::size_t GetCount() const = 0;
    // The element node; index must be below GetCount().
    virtual SP<ISerializer> GetItem(std::size_t index) = 0;
    virtual SP<const ISerializer> GetItem(std::size_t index) const = 0;
    // Appends a new empty element.
    virtual SP<ISerializer> AddItem() = 0;
};

} // namespace Quessa
} // namespace Kelvor
