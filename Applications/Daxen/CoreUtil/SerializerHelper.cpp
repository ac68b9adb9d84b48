/*
 * Copies the properties of a settings object to and from a serializer node, driven by the
 * metaclass registered for its class id. Writing and reading walk the same property list and pick
 * the value type from the same hints, so the two type ladders have to change together. Values are
 * accessed by property name but stored under the alternative name.
 */
#include "Applications/Daxen/CoreUtil/SerializerHelper.h"

#include "Applications/Daxen/Core/DaxenException.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

std::shared_ptr<Reflection::IMetaClass> MetaClassOf(const Proc::Settings& settings)
{
    std::shared_ptr<Reflection::IMetaClass> metaClass =
        GetReflectionContainer()->GetMetaClass(settings.GetClassId());
    // Raised before anything is read or written, and it names the class whose registration is
    // needed.
    if (!metaClass)
        DAXEN_THROW(DaxenException("No reflection metaclass is registered for settings class \"" +
                                   settings.GetClassId() + "\""));
    return metaClass;
}

// A template so that it accepts the mutable node used for writing as well as the const node used
// for reading.
template <class Node>
void RequireNode(const SP<Node>& serializer)
{
    if (!serializer)
        DAXEN_THROW(DaxenException("Reflection storage needs a serializer node"));
}

bool IsDoubleHint(Reflection::TypeHint hint)
{
    return hint == Reflection::TypeHints::DOUBLE ||
           hint == Reflection::TypeHints::DOUBLE_ALTERNATIVE;
}

} // namespace

void SerializerHelper::SerializeSettingsReflection(const SP<Quessa::ISerializer>& serializer,
                                                   const Proc::Settings& settings)
{
    RequireNode(serializer);
    const std::shared_ptr<Reflection::IMetaClass> metaClass = MetaClassOf(settings);
    for (const std::string& name : metaClass->GetProperties()) {
        const Reflection::TypeHint hint = metaClass->GetTypeHint(name);
        const std::string key = metaClass->GetPropertyAlternativeName(name);
        // Hints without a branch of their own fall through to the integer case, so a new
        // non-integer hint needs a branch here and in the reader.
        if (IsDoubleHint(hint))
            serializer->WriteDouble(key, metaClass->GetDouble(settings, name));
        else if (hint == Reflection::TypeHints::STRING)
            serializer->WriteString(key, metaClass->GetString(settings, name));
        else if (hint == Reflection::TypeHints::BOOL)
            serializer->WriteBool(key, metaClass->GetInt64(settings, name) != 0);
        else
            serializer->WriteInt(key, metaClass->GetInt64(settings, name));
    }
}

// Changes settings in place, one property after another, so an exception midway leaves the earlier
// properties already set.
void SerializerHelper::DeserializeSettingsReflection(
    const SP<const Quessa::ISerializer>& serializer, Proc::Settings& settings)
{
    RequireNode(serializer);
    const std::shared_ptr<Reflection::IMetaClass> metaClass = MetaClassOf(settings);
    for (const std::string& name : metaClass->GetProperties()) {
        const Reflection::TypeHint hint = metaClass->GetTypeHint(name);
        const std::string key = metaClass->GetPropertyAlternativeName(name);
        // An absent key leaves the property alone: a getter that scales or gates its value
        // would otherwise have its reading written back, shrinking the value on every read.
        if (!serializer->HasKey(key))
            continue;
        if (IsDoubleHint(hint)) {
            // The current value is passed as the fallback for the read, as in the other branches.
            const double value = serializer->ReadDouble(key, metaClass->GetDouble(settings, name));
            metaClass->SetDouble(settings, name, value);
        } else if (hint == Reflection::TypeHints::STRING) {
            const std::string value =
                serializer->ReadString(key, metaClass->GetString(settings, name));
            metaClass->SetString(settings, name, value);
        } else if (hint == Reflection::TypeHints::BOOL) {
            const bool value = serializer->ReadBool(key, metaClass->GetInt64(settings, name) != 0);
            // Booleans travel through the 64-bit accessors and come back as 0 or 1: a property
            // holding 5 is written as true and restored as 1.
            metaClass->SetInt64(settings, name, value ? 1 : 0);
        } else {
            const long long value = serializer->ReadInt(key, metaClass->GetInt64(settings, name));
            metaClass->SetInt64(settings, name, value);
        }
    }
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
