#include "Applications/Daxen/Interfaces/ReflectionConversions.h"

#include "Platform/Core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Kelvor {
namespace Daxen {
namespace Reflection {
namespace Conversion {

namespace {

// White space of the "C" locale, which the standard parsers skip there.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

const char* SkipSpace(const char* first, const char* last)
{
    while (first != last && IsSpace(*first))
        ++first;
    return first;
}

void CheckParsed(std::errc error)
{
    if (error == std::errc::invalid_argument)
        Detail::ThrowInvalidArgument("Text does not start with a number");
    if (error == std::errc::result_out_of_range)
        Detail::ThrowOutOfRange("Number in text does not fit its type");
}

template <class I>
I ParseInteger(const std::string& text)
{
    const char* const last = text.data() + text.size();
    const char* first = SkipSpace(text.data(), last);
    // std::from_chars reads a minus sign itself but no plus sign, and "+-1" is no number.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || !IsDigit(*first))
            Detail::ThrowInvalidArgument("Text does not start with a number");
    }
    I value = 0;
    CheckParsed(std::from_chars(first, last, value, 10).ec);
    return value;
}

// "0x" followed by a hexadecimal digit, directly or after the point; "0x" alone reads as 0.
bool StartsHexNumber(const char* first, const char* last)
{
    if (last - first < 3 || first[0] != '0' || (first[1] != 'x' && first[1] != 'X'))
        return false;
    return IsHexDigit(first[2]) || (first[2] == '.' && last - first > 3 && IsHexDigit(first[3]));
}

} // namespace

int ParseInt(const std::string& text)
{
    return ParseInteger<int>(text);
}

long long ParseInt64(const std::string& text)
{
    return ParseInteger<long long>(text);
}

double ParseDouble(const std::string& text)
{
    const char* const last = text.data() + text.size();
    const char* first = SkipSpace(text.data(), last);
    // The sign is read here so that both signs and the hexadecimal form share one path.
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first != last && (*first == '+' || *first == '-'))
        Detail::ThrowInvalidArgument("Text does not start with a number");
    double value = 0.0;
    const std::from_chars_result result =
        StartsHexNumber(first, last)
            ? std::from_chars(first + 2, last, value, std::chars_format::hex)
            : std::from_chars(first, last, value, std::chars_format::general);
    CheckParsed(result.ec);
    // std::stod refuses results that underflow into the subnormal range as well.
    if (value != 0.0 && std::fabs(value) < std::numeric_limits<double>::min())
        Detail::ThrowOutOfRange("Number in text does not fit its type");
    return negative ? -value : value;
}

std::string DoubleToText(double value)
{
    // The largest double has 309 digits before the point.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string Int64ToText(long long value)
{
    return Core::IntegerToText(value);
}

std::string UnsignedToText(unsigned int value)
{
    return Core::UnsignedToText(value);
}

} // namespace Conversion
} // namespace Reflection
} // namespace Daxen
} // namespace Kelvor
