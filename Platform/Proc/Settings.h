// Proc::Settings: the polymorphic root of every effect's parameter set.
#pragma once

#include "Platform/Core/Exception.h"

#include <memory>
#include <string>

namespace Kelvor {
namespace Proc {

// A parameter set that cannot be filled or used.
class SettingsException : public virtual Exception {
public:
    using Exception::Exception;
};

class Settings {
public:
    virtual const std::string& GetClassId() const = 0;
    virtual ~Settings() = default;
    // A new copy of every value, owned by the caller.
    virtual std::unique_ptr<Settings> Clone() const = 0;
    // Classes that can be compared override this; the default refuses with std::logic_error.
    virtual bool IsEqualTo(const Settings& other) const;
    // Whether applying the effect would change nothing; false unless a class knows better.
    virtual bool IsEmpty() const { return false; }
    // Fills the settings from a text; the default refuses with SettingsException.
    virtual void Deserialize(const std::string& text);

protected:
    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
};

// The identity and copy of a concrete settings class P; IsEqualTo keeps the refusing default.
template <class P, class Base = Settings>
class SettingsCopyT : public Base {
public:
    using Base::Base;

    const std::string& GetClassId() const override { return P::CLASS_ID; }
    std::unique_ptr<Settings> Clone() const override
    {
        return std::make_unique<P>(static_cast<const P&>(*this));
    }
};

// The common overrides of a concrete settings class P, built on its operator== and copy.
template <class P, class Base = Settings>
class SettingsT : public SettingsCopyT<P, Base> {
public:
    using SettingsCopyT<P, Base>::SettingsCopyT;

    // A settings object of another class is a std::bad_cast.
    bool IsEqualTo(const Settings& other) const override
    {
        return static_cast<const P&>(*this) == dynamic_cast<const P&>(other);
    }
};

} // namespace Proc
} // namespace Kelvor
