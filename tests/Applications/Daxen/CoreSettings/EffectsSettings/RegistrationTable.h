// What the registration tests share: a row of a class's registered properties with values to
// write, and the by-name reads and writes over the three value channels.
#pragma once

#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "Platform/Core/Property.h"
#include "Platform/Proc/Settings.h"
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace RegistrationTable {

using Kelvor::Daxen::Reflection::TypeHint;
using Channel = std::variant<double, long long, std::string>;

struct PropertyValue {
    const char* name;
    TypeHint hint;
    // Differs from the value of a new settings object (and from the class's other values), so
    // that a lost value or two swapped accessors show.
    Channel value;
};

struct Registration {
    const std::string& classId;
    std::unique_ptr<Kelvor::Proc::Settings> (*create)();
    // In the order GetProperties answers: byte order of the names.
    std::vector<PropertyValue> properties;
};

template <class P>
std::unique_ptr<Kelvor::Proc::Settings> Create()
{
    return std::make_unique<P>();
}

constexpr TypeHint B = 2, U8 = 4, I = 7, U = 8, L = 9, D = 12, E = 13, S = 14;

inline const Registration& RegistrationOf(const std::vector<Registration>& table,
                                          const std::string& classId)
{
    for (const Registration& registration : table)
        if (registration.classId == classId)
            return registration;
    throw std::logic_error("no row for " + classId);
}

inline std::shared_ptr<Kelvor::Daxen::Reflection::IMetaClass>
MetaClassOf(const std::string& classId)
{
    return Kelvor::Daxen::GetReflectionContainer()->GetMetaClass(classId);
}

inline void Write(const Kelvor::Daxen::Reflection::IMetaClass& meta,
                  Kelvor::Proc::Settings& settings, const std::string& name, const Channel& value)
{
    if (const double* number = std::get_if<double>(&value))
        meta.SetDouble(settings, name, *number);
    else if (const long long* integer = std::get_if<long long>(&value))
        meta.SetInt64(settings, name, *integer);
    else
        meta.SetString(settings, name, std::get<std::string>(value));
}

// Reads through the channel that like's alternative names.
inline Channel Read(const Kelvor::Daxen::Reflection::IMetaClass& meta,
                    const Kelvor::Proc::Settings& settings, const std::string& name,
                    const Channel& like)
{
    if (std::holds_alternative<double>(like))
        return meta.GetDouble(settings, name);
    if (std::holds_alternative<long long>(like))
        return meta.GetInt64(settings, name);
    return meta.GetString(settings, name);
}

inline std::string Describe(const Channel& value)
{
    std::ostringstream text;
    text.precision(17);
    std::visit([&](const auto& held) { text << held; }, value);
    return text.str();
}

// The type a property of that hint is stored with in the session text.
inline Kelvor::Core::Property::Type StoredType(TypeHint hint)
{
    switch (hint) {
    case D:
        return Kelvor::Core::Property::Type::Double;
    case S:
        return Kelvor::Core::Property::Type::String;
    case B:
        return Kelvor::Core::Property::Type::Bool;
    default:
        return Kelvor::Core::Property::Type::Int;
    }
}

// Writes every value of the row through the metaclass, stores the settings in the session text,
// reads them into a new object and expects each value back, with its name, order, hint and type.
inline void ExpectRoundTripThroughSessionText(const Registration& registration)
{
    using namespace Kelvor;
    const std::shared_ptr<Daxen::Reflection::IMetaClass> meta = MetaClassOf(registration.classId);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetClassId(), registration.classId);

    std::vector<std::string> names;
    const std::unique_ptr<Proc::Settings> source = registration.create();
    EXPECT_EQ(Daxen::GetReflectionContainer()->FindMetaClass(*source), registration.classId);
    for (const PropertyValue& property : registration.properties) {
        names.push_back(property.name);
        EXPECT_EQ(meta->GetTypeHint(property.name), property.hint) << property.name;
        EXPECT_EQ(meta->GetPropertyAlternativeName(property.name), property.name);
        EXPECT_NE(Read(*meta, *source, property.name, property.value), property.value)
            << property.name << " needs a value other than the new object's";
        Write(*meta, *source, property.name, property.value);
    }
    EXPECT_EQ(meta->GetProperties(), names);

    Core::Property written;
    Daxen::CoreUtil::SerializerHelper::SerializeSettingsReflection(
        Quessa::SerializerProperty::Create(written), *source);
    const Core::Property stored =
        Core::PropertySerializer::FromText(Core::PropertySerializer::ToText(written, true));
    const std::unique_ptr<Proc::Settings> restored = registration.create();
    Daxen::CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(stored), *restored);

    ASSERT_EQ(stored.GetChildCount(), registration.properties.size());
    for (std::size_t index = 0; index < registration.properties.size(); ++index) {
        const PropertyValue& property = registration.properties[index];
        EXPECT_EQ(stored.GetChild(index).GetName(), property.name);
        EXPECT_EQ(stored.GetChild(index).GetType(), StoredType(property.hint)) << property.name;
        const Channel read = Read(*meta, *restored, property.name, property.value);
        EXPECT_EQ(read, property.value) << property.name << " read " << Describe(read);
    }
}

} // namespace RegistrationTable
