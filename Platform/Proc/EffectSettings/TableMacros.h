// The machinery that turns the rows of SettingsTable.def into settings classes and, in the
// platform's sources, into their class ids and out-of-line accessors.
#pragma once

#include "Platform/Proc/Settings.h"

#include <algorithm>
#include <boost/preprocessor/cat.hpp>
#include <boost/preprocessor/seq/for_each.hpp>
#include <boost/preprocessor/tuple/elem.hpp>
#include <boost/preprocessor/tuple/push_front.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace Kelvor {
namespace Proc {

// A settings class without enumerations or list types of its own.
struct NoTypes {};

namespace Detail {

// Scalars (numbers, flags, enumerations) travel by value; colours, texts, lists and nested
// settings by const reference, so that the accessors match the types reflection binds.
template <class T>
using Param = typename std::conditional<std::is_scalar<T>::value, T, const T&>::type;

// Floating-point settings that count as zero or as equal despite rounding noise.
constexpr double TOLERANCE = 1e-5;
inline bool NearZero(double value)
{
    return std::abs(value) <= TOLERANCE;
}
// The difference of two doubles carries a rounding error that grows with their size, so values
// meant to be TOLERANCE apart (100 and 100.00001) are allowed that error on top.
inline bool Near(double left, double right)
{
    const double scale = std::max(std::abs(left), std::abs(right));
    return std::abs(left - right) <= TOLERANCE + 4 * std::numeric_limits<double>::epsilon() * scale;
}

} // namespace Detail
} // namespace Proc
} // namespace Kelvor

// A row of SettingsTable.def:
//   DAXEN_SETTINGS(Class, Types, Compare, Members, EmptyWhen, fields...)
// Types     a struct of the class's enumerations and list types, which the class derives from
// Compare   COMPARED: IsEqualTo applies operator==; UNCOMPARED: IsEqualTo keeps the refusal
// Members   NONE, or X for extra declarations DAXEN_PS_MEMBERS_X (constructors, helpers)
// EmptyWhen the IsEmpty expression over the members m_<Name>; false when never empty
// fields    one (KIND, type, Name, default) per value, in member order. KIND says where the
//           accessors Set<Name> and Get<Name> come from:
//   PLAIN     inline store and load
//   NEAR      inline, and operator== allows Detail::TOLERANCE
//   LIB_SET   setter defined out of line in LibraryAccessors.cpp, inline load
//   LIB_BOTH  setter and getter defined out of line in LibraryAccessors.cpp
//   OWN_SET   setter with a rule of its own, defined in TableSettings.cpp; inline load
//   ENGINE    both only declared: the engine library defines and exports them, nothing here
//             may call them
//   BY_VALUE  inline; the getter returns a copy
//   NONE      alone, written (NONE): the class holds no values

#define DAXEN_PS_FOR_FIELDS(macro, data, ...)                                                      \
    BOOST_PP_SEQ_FOR_EACH(macro, data, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))
// Calls prefix##KIND with the field's own columns as arguments.
#define DAXEN_PS_DISPATCH(prefix, field) BOOST_PP_CAT(prefix, BOOST_PP_TUPLE_ELEM(0, field)) field

#define DAXEN_PS_PARAM(T) ::Kelvor::Proc::Detail::Param<T>

// Accessors in the class body.
#define DAXEN_PS_ACCESSORS(r, data, field) DAXEN_PS_DISPATCH(DAXEN_PS_ACCESSORS_, field)
#define DAXEN_PS_ACCESSORS_PLAIN(kind, T, N, D)                                                    \
    void Set##N(DAXEN_PS_PARAM(T) value)                                                           \
    {                                                                                              \
        m_##N = value;                                                                             \
    }                                                                                              \
    DAXEN_PS_PARAM(T) Get##N() const                                                               \
    {                                                                                              \
        return m_##N;                                                                              \
    }
#define DAXEN_PS_ACCESSORS_NEAR DAXEN_PS_ACCESSORS_PLAIN
#define DAXEN_PS_ACCESSORS_LIB_SET(kind, T, N, D)                                                  \
    void Set##N(DAXEN_PS_PARAM(T) value);                                                          \
    DAXEN_PS_PARAM(T) Get##N() const                                                               \
    {                                                                                              \
        return m_##N;                                                                              \
    }
#define DAXEN_PS_ACCESSORS_OWN_SET DAXEN_PS_ACCESSORS_LIB_SET
#define DAXEN_PS_ACCESSORS_LIB_BOTH(kind, T, N, D)                                                 \
    void Set##N(DAXEN_PS_PARAM(T) value);                                                          \
    DAXEN_PS_PARAM(T) Get##N() const;
// The engine library defines these and hides every symbol it does not mark, so they are marked
// here: a host that calls them links against the engine.
#define DAXEN_PS_ACCESSORS_ENGINE(kind, T, N, D)                                                   \
    __attribute__((visibility("default"))) void Set##N(DAXEN_PS_PARAM(T) value);                   \
    __attribute__((visibility("default"))) DAXEN_PS_PARAM(T) Get##N() const;
#define DAXEN_PS_ACCESSORS_BY_VALUE(kind, T, N, D)                                                 \
    void Set##N(DAXEN_PS_PARAM(T) value)                                                           \
    {                                                                                              \
        m_##N = value;                                                                             \
    }                                                                                              \
    T Get##N() const                                                                               \
    {                                                                                              \
        return m_##N;                                                                              \
    }
#define DAXEN_PS_ACCESSORS_NONE(kind)

// Data members with their creation defaults.
#define DAXEN_PS_MEMBER(r, data, field) DAXEN_PS_DISPATCH(DAXEN_PS_MEMBER_, field)
#define DAXEN_PS_MEMBER_PLAIN(kind, T, N, D) T m_##N = D;
#define DAXEN_PS_MEMBER_NEAR DAXEN_PS_MEMBER_PLAIN
#define DAXEN_PS_MEMBER_LIB_SET DAXEN_PS_MEMBER_PLAIN
#define DAXEN_PS_MEMBER_OWN_SET DAXEN_PS_MEMBER_PLAIN
#define DAXEN_PS_MEMBER_LIB_BOTH DAXEN_PS_MEMBER_PLAIN
#define DAXEN_PS_MEMBER_ENGINE DAXEN_PS_MEMBER_PLAIN
#define DAXEN_PS_MEMBER_BY_VALUE DAXEN_PS_MEMBER_PLAIN
#define DAXEN_PS_MEMBER_NONE(kind)

// The terms of operator==, each starting with &&.
#define DAXEN_PS_EQUAL(r, data, field) DAXEN_PS_DISPATCH(DAXEN_PS_EQUAL_, field)
#define DAXEN_PS_EQUAL_PLAIN(kind, T, N, D) &&m_##N == other.m_##N
#define DAXEN_PS_EQUAL_NEAR(kind, T, N, D) &&::Kelvor::Proc::Detail::Near(m_##N, other.m_##N)
#define DAXEN_PS_EQUAL_LIB_SET DAXEN_PS_EQUAL_PLAIN
#define DAXEN_PS_EQUAL_OWN_SET DAXEN_PS_EQUAL_PLAIN
#define DAXEN_PS_EQUAL_LIB_BOTH DAXEN_PS_EQUAL_PLAIN
#define DAXEN_PS_EQUAL_ENGINE DAXEN_PS_EQUAL_PLAIN
#define DAXEN_PS_EQUAL_BY_VALUE DAXEN_PS_EQUAL_PLAIN
#define DAXEN_PS_EQUAL_NONE(kind)

#define DAXEN_PS_BASE_COMPARED(Class) ::Kelvor::Proc::SettingsT<Class>
#define DAXEN_PS_BASE_UNCOMPARED(Class) ::Kelvor::Proc::SettingsCopyT<Class>
#define DAXEN_PS_MEMBERS_NONE

// One row as a class definition (inside namespace Kelvor::Proc).
#define DAXEN_PS_DECLARE_CLASS(Class, Types, Compare, Members, EmptyWhen, ...)                     \
    class Class : public DAXEN_PS_BASE_##Compare(Class), public Types {                            \
    public:                                                                                        \
        static const std::string CLASS_ID;                                                         \
        DAXEN_PS_MEMBERS_##Members bool IsEmpty() const override { return EmptyWhen; }             \
        bool operator==([[maybe_unused]] const Class& other) const                                 \
        {                                                                                          \
            return true DAXEN_PS_FOR_FIELDS(DAXEN_PS_EQUAL, ~, __VA_ARGS__);                       \
        }                                                                                          \
        bool operator!=(const Class& other) const { return !(*this == other); }                    \
        DAXEN_PS_FOR_FIELDS(DAXEN_PS_ACCESSORS, ~, __VA_ARGS__)                                    \
    private:                                                                                       \
        DAXEN_PS_FOR_FIELDS(DAXEN_PS_MEMBER, ~, __VA_ARGS__)                                       \
    };

// One row's out-of-line accessors of the processing library: plain stores and loads.
#define DAXEN_PS_DEFINE_LIBRARY_ACCESSORS(Class, Types, Compare, Members, EmptyWhen, ...)          \
    DAXEN_PS_FOR_FIELDS(DAXEN_PS_LIBRARY, Class, __VA_ARGS__)
#define DAXEN_PS_LIBRARY(r, Class, field)                                                          \
    DAXEN_PS_CALL(BOOST_PP_CAT(DAXEN_PS_LIBRARY_, BOOST_PP_TUPLE_ELEM(0, field)),                  \
                  BOOST_PP_TUPLE_PUSH_FRONT(field, Class))
#define DAXEN_PS_CALL(macro, arguments) macro arguments
#define DAXEN_PS_LIBRARY_LIB_SET(Class, kind, T, N, D)                                             \
    void Class::Set##N(DAXEN_PS_PARAM(T) value)                                                    \
    {                                                                                              \
        m_##N = value;                                                                             \
    }
#define DAXEN_PS_LIBRARY_LIB_BOTH(Class, kind, T, N, D)                                            \
    DAXEN_PS_LIBRARY_LIB_SET(Class, kind, T, N, D)                                                 \
    DAXEN_PS_PARAM(T) Class::Get##N() const                                                        \
    {                                                                                              \
        return m_##N;                                                                              \
    }
#define DAXEN_PS_LIBRARY_PLAIN(...)
#define DAXEN_PS_LIBRARY_NEAR(...)
#define DAXEN_PS_LIBRARY_OWN_SET(...)
#define DAXEN_PS_LIBRARY_ENGINE(...)
#define DAXEN_PS_LIBRARY_BY_VALUE(...)
#define DAXEN_PS_LIBRARY_NONE(...)

// Every class id is "Proc" followed by the class's own name: stable, distinct, and apart from
// the engine's own ids, none of which begins with "Proc".
#define DAXEN_PS_DEFINE_CLASS_ID(Class) const std::string Class::CLASS_ID = "Proc" #Class;
