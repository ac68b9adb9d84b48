// Checked reads of integers from stored data, and the quoting of stored text in messages.
#pragma once

#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace Kelvor {
namespace Daxen {

// Longest stretch of stored text that a message quotes.
constexpr std::size_t MAX_QUOTED_TEXT = 64;

// Text from stored data made safe for a message or a log line: printable ASCII is kept (a
// backslash doubled), every other byte becomes \xNN, and the result is cut after maxLength
// characters of quoted text with "..." appended.
std::string QuoteStoredText(const std::string& text, std::size_t maxLength = MAX_QUOTED_TEXT);

// Raises the DaxenException for a stored integer that does not fit its field.
[[noreturn]] void FailStoredRange(const std::string& key, std::int64_t value, std::int64_t minimum,
                                  std::uint64_t maximum);

// Reads key as an integer; an absent key gives current, unchecked. A stored value outside
// [minimum, maximum] is a DaxenException naming the key: it never wraps into the field.
template <class T>
T ReadStoredInt(const Quessa::ISerializer& node, const std::string& key, T current,
                T minimum = std::numeric_limits<T>::min(),
                T maximum = std::numeric_limits<T>::max())
{
    static_assert(std::is_integral<T>::value && sizeof(T) <= sizeof(std::int32_t),
                  "fields of up to 32 bits, so every value fits the 64-bit reader");
    if (!node.HasKey(key))
        return current;
    const std::int64_t stored = node.ReadInt(key, static_cast<std::int64_t>(current));
    const bool belowMinimum = std::is_signed<T>::value
                                  ? stored < static_cast<std::int64_t>(minimum)
                                  : stored < 0 || static_cast<std::uint64_t>(stored) <
                                                      static_cast<std::uint64_t>(minimum);
    const bool aboveMaximum =
        stored >= 0 && static_cast<std::uint64_t>(stored) > static_cast<std::uint64_t>(maximum);
    if (belowMinimum || aboveMaximum)
        FailStoredRange(key, stored, static_cast<std::int64_t>(minimum),
                        static_cast<std::uint64_t>(maximum));
    return static_cast<T>(stored);
}

} // namespace Daxen
} // namespace Kelvor
