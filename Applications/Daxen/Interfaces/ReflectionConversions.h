// The value types a reflected property may have: the type hint of each and its conversions to
// and from a double, a 64-bit integer and a text. No conversion depends on the process locale,
// and none leaves a value to an undefined or implementation-defined cast.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Color.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace Kelvor {
namespace Daxen {
namespace Reflection {

// The value channel that suits a property; a function of its value type alone.
using TypeHint = std::uint32_t;

namespace TypeHints {
constexpr TypeHint MISSING = 1; // only GetTypeHint answers it, for a name that is not held
constexpr TypeHint BOOL = 2;
constexpr TypeHint UNSIGNED_CHAR = 4;
constexpr TypeHint INT = 7;
constexpr TypeHint UNSIGNED_INT = 8; // also Proc::Color, carried as its packed rgba()
constexpr TypeHint INT64 = 9;
constexpr TypeHint DOUBLE_ALTERNATIVE = 11; // never registered; storage reads it as DOUBLE
constexpr TypeHint DOUBLE = 12;
constexpr TypeHint ENUMERATION = 13;
constexpr TypeHint STRING = 14;
} // namespace TypeHints

namespace Detail {
// The errors of the reflection layer. what() is exactly the message, since callers compare
// it; the call stack travels beside it as TagCallStack error information.
[[noreturn]] DAXEN_EXPORT void ThrowInvalidArgument(const char* message);
[[noreturn]] DAXEN_EXPORT void ThrowOutOfRange(const char* message);
[[noreturn]] DAXEN_EXPORT void ThrowRuntimeError(const char* message);
} // namespace Detail

namespace Conversion {

// Truncation toward zero into a signed integer type. A plain cast is undefined for NaN and
// for values beyond the type, so those saturate: NaN gives 0, the rest the nearest limit.
template <class I>
I TruncateSaturated(double value)
{
    static_assert(std::is_integral<I>::value && std::is_signed<I>::value, "signed targets only");
    // The lowest value is -2^digits, exact as a double; 2^digits is the first value above max.
    const double lowest = static_cast<double>(std::numeric_limits<I>::min());
    if (std::isnan(value))
        return 0;
    if (value <= lowest)
        return std::numeric_limits<I>::min();
    if (value >= -lowest)
        return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

// The 32 bits as a two's-complement int, spelled out so that no cast is implementation-defined.
constexpr std::int32_t BitsAsInt32(std::uint32_t bits)
{
    return bits <= 0x7FFFFFFFu ? static_cast<std::int32_t>(bits)
                               : static_cast<std::int32_t>(bits - 0x80000000u) +
                                     std::numeric_limits<std::int32_t>::min();
}

// Locale-free equivalents of std::stoi, std::stoll and std::stod: leading white space is
// skipped, then an optional sign and the longest number after it are read and the rest of the
// text is ignored. std::invalid_argument when no number starts there, std::out_of_range when
// the number does not fit the result type. ParseDouble also reads inf, infinity, nan and
// hexadecimal numbers, as std::stod does.
DAXEN_EXPORT int ParseInt(const std::string& text);
DAXEN_EXPORT long long ParseInt64(const std::string& text);
DAXEN_EXPORT double ParseDouble(const std::string& text);

// What std::to_string gives, independent of the locale: fixed notation with six digits after
// the point for a double, the shortest decimal text for an integer.
DAXEN_EXPORT std::string DoubleToText(double value);
DAXEN_EXPORT std::string Int64ToText(long long value);
DAXEN_EXPORT std::string UnsignedToText(unsigned int value);

// One specialization per supported value type V. Each gives the type hint of V and the six
// conversions: To* read a property's value out, From* build the value a setter receives.
template <class V, class Enable = void>
struct ValueConversion {
    static_assert(sizeof(V) == 0, "unsupported value type of a reflected property");
};

template <>
struct ValueConversion<bool> {
    static constexpr TypeHint HINT = TypeHints::BOOL;
    static double ToDouble(bool value) { return value ? 1.0 : 0.0; }
    static long long ToInt64(bool value) { return value ? 1 : 0; }
    static std::string ToText(bool value) { return value ? "1" : "0"; }
    // NaN compares false, so it gives false.
    static bool FromDouble(double value) { return std::fabs(value) >= 1e-5; }
    static bool FromInt64(long long value) { return value != 0; }
    // Text is read as a number and then treated as SetDouble treats it, so "0" and "1" (what
    // ToText writes) come back, and text that is not a number is refused.
    static bool FromText(const std::string& text) { return FromDouble(ParseDouble(text)); }
};

template <>
struct ValueConversion<unsigned char> {
    static constexpr TypeHint HINT = TypeHints::UNSIGNED_CHAR;
    static double ToDouble(unsigned char value) { return value; }
    static long long ToInt64(unsigned char value) { return value; }
    static std::string ToText(unsigned char value) { return Int64ToText(value); }
    // Through a 32-bit signed integer, then the low 8 bits: -1.0 gives 255.
    static unsigned char FromDouble(double value)
    {
        return static_cast<unsigned char>(TruncateSaturated<std::int32_t>(value));
    }
    static unsigned char FromInt64(long long value) { return static_cast<unsigned char>(value); }
    static unsigned char FromText(const std::string& text)
    {
        return static_cast<unsigned char>(ParseInt(text));
    }
};

template <>
struct ValueConversion<int> {
    static constexpr TypeHint HINT = TypeHints::INT;
    static double ToDouble(int value) { return value; }
    static long long ToInt64(int value) { return value; }
    static std::string ToText(int value) { return Int64ToText(value); }
    static int FromDouble(double value) { return TruncateSaturated<std::int32_t>(value); }
    static int FromInt64(long long value) { return BitsAsInt32(static_cast<std::uint32_t>(value)); }
    static int FromText(const std::string& text) { return ParseInt(text); }
};

template <>
struct ValueConversion<unsigned int> {
    static_assert(sizeof(unsigned int) == 4, "unsigned int properties are 32-bit");
    static constexpr TypeHint HINT = TypeHints::UNSIGNED_INT;
    static double ToDouble(unsigned int value) { return value; }
    static long long ToInt64(unsigned int value) { return value; }
    static std::string ToText(unsigned int value) { return UnsignedToText(value); }
    // Through a 64-bit signed integer, then the low 32 bits: -1.0 gives 4294967295.
    static unsigned int FromDouble(double value)
    {
        return static_cast<unsigned int>(TruncateSaturated<long long>(value));
    }
    static unsigned int FromInt64(long long value) { return static_cast<unsigned int>(value); }
    // Parsed as a 64-bit integer whose low 32 bits are kept, so that every text ToText writes
    // reads back: "4294967295" and "-1" both give 4294967295. Beyond 64 bits is out of range.
    static unsigned int FromText(const std::string& text) { return FromInt64(ParseInt64(text)); }
};

template <>
struct ValueConversion<long long> {
    static constexpr TypeHint HINT = TypeHints::INT64;
    static double ToDouble(long long value) { return static_cast<double>(value); }
    static long long ToInt64(long long value) { return value; }
    static std::string ToText(long long value) { return Int64ToText(value); }
    static long long FromDouble(double value) { return TruncateSaturated<long long>(value); }
    static long long FromInt64(long long value) { return value; }
    static long long FromText(const std::string& text) { return ParseInt64(text); }
};

template <>
struct ValueConversion<double> {
    static constexpr TypeHint HINT = TypeHints::DOUBLE;
    static double ToDouble(double value) { return value; }
    static long long ToInt64(double value) { return TruncateSaturated<long long>(value); }
    static std::string ToText(double value) { return DoubleToText(value); }
    static double FromDouble(double value) { return value; }
    static double FromInt64(long long value) { return static_cast<double>(value); }
    static double FromText(const std::string& text) { return ParseDouble(text); }
};

// Enumerations travel as their 32-bit code read as unsigned. The enumeration must have a
// fixed 32-bit underlying type: only then does every code, defined or not, have a value.
template <class E>
struct ValueConversion<E, typename std::enable_if<std::is_enum<E>::value>::type> {
    using Underlying = typename std::underlying_type<E>::type;
    using Code = ValueConversion<unsigned int>;
    static_assert(sizeof(Underlying) == 4, "reflected enumerations are 32-bit codes");

    static constexpr TypeHint HINT = TypeHints::ENUMERATION;
    static double ToDouble(E value) { return Code::ToDouble(ToCode(value)); }
    static long long ToInt64(E value) { return Code::ToInt64(ToCode(value)); }
    static std::string ToText(E value) { return Code::ToText(ToCode(value)); }
    static E FromDouble(double value) { return FromCode(Code::FromDouble(value)); }
    static E FromInt64(long long value) { return FromCode(Code::FromInt64(value)); }
    static E FromText(const std::string& text) { return FromCode(Code::FromText(text)); }

private:
    static unsigned int ToCode(E value)
    {
        return static_cast<unsigned int>(static_cast<Underlying>(value));
    }
    static E FromCode(unsigned int code)
    {
        if constexpr (std::is_signed<Underlying>::value)
            return static_cast<E>(BitsAsInt32(code));
        else
            return static_cast<E>(code);
    }
};

template <>
struct ValueConversion<std::string> {
    static constexpr TypeHint HINT = TypeHints::STRING;
    static double ToDouble(const std::string& value) { return ParseDouble(value); }
    static long long ToInt64(const std::string& value) { return ParseInt64(value); }
    static std::string ToText(const std::string& value) { return value; }
    static std::string FromDouble(double value) { return DoubleToText(value); }
    static std::string FromInt64(long long value) { return Int64ToText(value); }
    static std::string FromText(const std::string& text) { return text; }
};

// A colour is its packed rgba() word in every channel. Its text is that word in decimal, read
// back as the integer channel takes it (optional sign, low 32 bits), so SetString(GetString())
// gives the same colour. Text that is no number is refused (std::invalid_argument) rather than
// read as some colour, and the setter is then not called.
template <>
struct ValueConversion<Proc::Color> {
    static constexpr TypeHint HINT = TypeHints::UNSIGNED_INT;
    static double ToDouble(const Proc::Color& value) { return value.rgba(); }
    static long long ToInt64(const Proc::Color& value) { return value.rgba(); }
    static std::string ToText(const Proc::Color& value) { return UnsignedToText(value.rgba()); }
    static Proc::Color FromDouble(double value)
    {
        return Proc::Color::FromRGBA(ValueConversion<unsigned int>::FromDouble(value));
    }
    static Proc::Color FromInt64(long long value)
    {
        return Proc::Color::FromRGBA(static_cast<std::uint32_t>(value));
    }
    static Proc::Color FromText(const std::string& text) { return FromInt64(ParseInt64(text)); }
};

} // namespace Conversion

// The type hint of a value type; the trait the property template takes its hint from.
template <class V>
inline constexpr TypeHint TYPE_HINT_OF = Conversion::ValueConversion<V>::HINT;

} // namespace Reflection
} // namespace Daxen
} // namespace Kelvor
