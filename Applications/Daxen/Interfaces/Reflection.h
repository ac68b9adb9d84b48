// Parameters of the processing settings classes by name: the metaclass of one settings class,
// its properties with their value conversions, and the container of every metaclass.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/ReflectionConversions.h"
#include "Platform/Proc/Settings.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Reflection {

// The metaclass of one settings class. The by-name accessors look the name up first, so an
// unknown name is std::invalid_argument "Invalid property" whatever the settings object is.
class DAXEN_EXPORT IMetaClass {
public:
    virtual ~IMetaClass() = default;
    virtual std::string GetClassId() const = 0;
    virtual double GetDouble(const Proc::Settings& settings, const std::string& name) const = 0;
    virtual long long GetInt64(const Proc::Settings& settings, const std::string& name) const = 0;
    virtual std::string GetString(const Proc::Settings& settings,
                                  const std::string& name) const = 0;
    virtual void SetDouble(Proc::Settings& settings, const std::string& name,
                           double value) const = 0;
    virtual void SetInt64(Proc::Settings& settings, const std::string& name,
                          long long value) const = 0;
    virtual void SetString(Proc::Settings& settings, const std::string& name,
                           const std::string& value) const = 0;
    // Ascending byte-wise order of the names, not the order of registration.
    virtual std::vector<std::string> GetProperties() const = 0;
    // TypeHints::MISSING for a name that is not held; never throws.
    virtual TypeHint GetTypeHint(const std::string& name) const = 0;
    // The key under which the property is stored: the name itself unless another is recorded.
    virtual std::string GetPropertyAlternativeName(const std::string& name) const = 0;
};

// One registered property. Every accessor casts the settings object to the accessors' class
// (std::bad_cast), then checks the member pointer it is about to call (std::runtime_error
// "Trying to call null function"), then converts; a setter is called only after its value was
// converted, so a failed conversion leaves the object as it was.
class DAXEN_EXPORT MetaPropertyAbstract {
public:
    MetaPropertyAbstract(const std::string& name, TypeHint hint) : m_name(name), m_hint(hint) {}
    virtual ~MetaPropertyAbstract() = default;

    const std::string& GetName() const { return m_name; }
    TypeHint GetTypeHint() const { return m_hint; }

    virtual double GetDouble(const Proc::Settings& settings) const = 0;
    virtual long long GetInt64(const Proc::Settings& settings) const = 0;
    virtual std::string GetString(const Proc::Settings& settings) const = 0;
    virtual void SetDouble(Proc::Settings& settings, double value) const = 0;
    virtual void SetInt64(Proc::Settings& settings, long long value) const = 0;
    virtual void SetString(Proc::Settings& settings, const std::string& value) const = 0;

private:
    const std::string m_name;
    const TypeHint m_hint;
};

// A property over the setter and getter of class C. S is the setter's parameter type and G
// the getter's result type as declared; both name the same value type, by value or by const
// reference (a text getter may return a copy where the setter takes a reference).
template <class C, class S, class G>
class MetaProperty : public MetaPropertyAbstract {
public:
    using Value = typename std::remove_cv<typename std::remove_reference<S>::type>::type;
    using Setter = void (C::*)(S);
    using Getter = G (C::*)() const;
    using Convert = Conversion::ValueConversion<Value>;

    static_assert(std::is_base_of<Proc::Settings, C>::value, "accessors of a settings class");
    static_assert(
        std::is_same<Value,
                     typename std::remove_cv<typename std::remove_reference<G>::type>::type>::value,
        "setter and getter must name the same value type");

    MetaProperty(const std::string& name, Setter setter, Getter getter)
        : MetaPropertyAbstract(name, TYPE_HINT_OF<Value>), m_setter(setter), m_getter(getter)
    {
    }

    double GetDouble(const Proc::Settings& settings) const override
    {
        return Convert::ToDouble(Read(settings));
    }
    long long GetInt64(const Proc::Settings& settings) const override
    {
        return Convert::ToInt64(Read(settings));
    }
    std::string GetString(const Proc::Settings& settings) const override
    {
        return Convert::ToText(Read(settings));
    }
    void SetDouble(Proc::Settings& settings, double value) const override
    {
        C& object = Target(settings);
        (object.*m_setter)(Convert::FromDouble(value));
    }
    void SetInt64(Proc::Settings& settings, long long value) const override
    {
        C& object = Target(settings);
        (object.*m_setter)(Convert::FromInt64(value));
    }
    void SetString(Proc::Settings& settings, const std::string& value) const override
    {
        C& object = Target(settings);
        (object.*m_setter)(Convert::FromText(value));
    }

private:
    // C may be a virtual base of the registered class, which only a dynamic cast can reach.
    G Read(const Proc::Settings& settings) const
    {
        const C& object = dynamic_cast<const C&>(settings);
        if (!m_getter)
            Detail::ThrowRuntimeError("Trying to call null function");
        return (object.*m_getter)();
    }
    C& Target(Proc::Settings& settings) const
    {
        C& object = dynamic_cast<C&>(settings);
        if (!m_setter)
            Detail::ThrowRuntimeError("Trying to call null function");
        return object;
    }

    const Setter m_setter;
    const Getter m_getter;
};

// The metaclass of settings class P, which must have a static std::string CLASS_ID. It is
// filled by Add and AddBase while the library loads and only read afterwards.
template <class P>
class MetaClass : public IMetaClass {
public:
    static_assert(std::is_base_of<Proc::Settings, P>::value, "metaclass of a settings class");

    std::string GetClassId() const override { return P::CLASS_ID; }

    double GetDouble(const Proc::Settings& settings, const std::string& name) const override
    {
        return Find(name).GetDouble(settings);
    }
    long long GetInt64(const Proc::Settings& settings, const std::string& name) const override
    {
        return Find(name).GetInt64(settings);
    }
    std::string GetString(const Proc::Settings& settings, const std::string& name) const override
    {
        return Find(name).GetString(settings);
    }
    void SetDouble(Proc::Settings& settings, const std::string& name, double value) const override
    {
        Find(name).SetDouble(settings, value);
    }
    void SetInt64(Proc::Settings& settings, const std::string& name, long long value) const override
    {
        Find(name).SetInt64(settings, value);
    }
    void SetString(Proc::Settings& settings, const std::string& name,
                   const std::string& value) const override
    {
        Find(name).SetString(settings, value);
    }

    std::vector<std::string> GetProperties() const override
    {
        std::vector<std::string> names;
        names.reserve(m_properties.size());
        for (const auto& entry : m_properties)
            names.push_back(entry.first);
        return names;
    }
    TypeHint GetTypeHint(const std::string& name) const override
    {
        const auto found = m_properties.find(name);
        return found == m_properties.end() ? TypeHints::MISSING : found->second->GetTypeHint();
    }
    std::string GetPropertyAlternativeName(const std::string& name) const override
    {
        const auto found = m_alternativeNames.find(name);
        return found == m_alternativeNames.end() ? name : found->second;
    }

    // Registers accessors of P under name and returns this metaclass, so that registrations
    // chain their calls. A name that is already held keeps its first property.
    template <class S, class G>
    MetaClass* Add(const std::string& name, void (P::*setter)(S), G (P::*getter)() const)
    {
        Insert(std::make_shared<MetaProperty<P, S, G>>(name, setter, getter));
        return this;
    }

    // The same for accessors declared in a base class B of P, reached by a cast to B.
    template <class B, class S, class G>
    MetaClass* AddBase(const std::string& name, void (B::*setter)(S), G (B::*getter)() const)
    {
        static_assert(std::is_base_of<B, P>::value, "accessors of a base class of P");
        Insert(std::make_shared<MetaProperty<B, S, G>>(name, setter, getter));
        return this;
    }

private:
    const MetaPropertyAbstract& Find(const std::string& name) const
    {
        const auto found = m_properties.find(name);
        if (found == m_properties.end())
            Detail::ThrowInvalidArgument("Invalid property");
        return *found->second;
    }
    void Insert(std::shared_ptr<MetaPropertyAbstract> property)
    {
        const std::string name = property->GetName();
        m_properties.emplace(name, std::move(property));
    }

    std::map<std::string, std::shared_ptr<MetaPropertyAbstract>> m_properties;
    // Nothing records an alternative name yet, so every property is stored under its own name.
    std::map<std::string, std::string> m_alternativeNames;
};

// The metaclasses by class id, as the host and the settings storage read them.
class DAXEN_EXPORT IMetaClassContainer {
public:
    virtual ~IMetaClassContainer() = default;
    // Null when nothing is filed under classId.
    virtual std::shared_ptr<IMetaClass> GetMetaClass(const std::string& classId) const = 0;
    // The class id under which the first metaclass, in ascending class-id order, that describes
    // the class of settings is filed; empty when there is none.
    virtual std::string FindMetaClass(const Proc::Settings& settings) const = 0;
};

// The one registry of metaclasses. Add runs only while the library loads, so reads need no lock.
class DAXEN_EXPORT MetaClassContainer : public IMetaClassContainer {
public:
    std::shared_ptr<IMetaClass> GetMetaClass(const std::string& classId) const override;
    std::string FindMetaClass(const Proc::Settings& settings) const override;

    // Files metaClass under its GetClassId(); a class id already filed keeps its first
    // metaclass. Returns this container. metaClass must not be null (std::invalid_argument).
    MetaClassContainer& Add(const std::shared_ptr<IMetaClass>& metaClass);

private:
    std::map<std::string, std::shared_ptr<IMetaClass>> m_metaClasses;
};

} // namespace Reflection
} // namespace Daxen
} // namespace Kelvor
