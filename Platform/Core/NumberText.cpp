#include "Platform/Core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Kelvor {
namespace Core {

namespace {

template <class T>
std::string ToChars(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::optional<T> FromChars(const std::string& text)
{
    T value{};
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// The form IntegerToText and UnsignedToText write: an optional '-' (signed only), then 0 or a
// digit 1 to 9 followed by digits. std::from_chars alone would also take leading zeros, which
// stored text never holds and the JSON text form refuses too.
bool IsCanonicalInteger(const std::string& text, bool allowSign)
{
    const std::size_t first = allowSign && !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > first && (text[first] != '0' || text.size() == first + 1);
}

} // namespace

std::string IntegerToText(std::int64_t value)
{
    return ToChars(value);
}
std::string UnsignedToText(std::uint64_t value)
{
    return ToChars(value);
}

std::string DoubleToText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return ToChars(value);
}

std::optional<std::int64_t> TextToInteger(const std::string& text)
{
    if (!IsCanonicalInteger(text, true))
        return std::nullopt;
    return FromChars<std::int64_t>(text);
}

std::optional<std::uint64_t> TextToUnsigned(const std::string& text)
{
    if (!IsCanonicalInteger(text, false))
        return std::nullopt;
    return FromChars<std::uint64_t>(text);
}

std::optional<double> TextToDouble(const std::string& text)
{
    if (text == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "inf")
        return std::numeric_limits<double>::infinity();
    if (text == "-inf")
        return -std::numeric_limits<double>::infinity();
    return FromChars<double>(text);
}

bool IsExactInteger(double value)
{
    // 2^63 is exactly representable; every double below it and at least -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    return std::isfinite(value) && std::trunc(value) == value && value >= -limit && value < limit;
}

} // namespace Core
} // namespace Kelvor
