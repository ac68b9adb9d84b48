// Numbers to text and back, independent of the process locale, exact for every value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kelvor {
namespace Core {

std::string IntegerToText(std::int64_t value);
std::string UnsignedToText(std::uint64_t value);
// The shortest text that reads back to the same double; "nan", "inf" and "-inf" otherwise.
std::string DoubleToText(double value);

// The whole text must be the number (no blanks, no trailing characters), integers in the form
// the writers above give them (no '+', no leading zeros); otherwise nullopt.
std::optional<std::int64_t> TextToInteger(const std::string& text);
std::optional<std::uint64_t> TextToUnsigned(const std::string& text);
std::optional<double> TextToDouble(const std::string& text);

// True when value is finite, has no fractional part and fits a signed 64-bit integer.
bool IsExactInteger(double value);

} // namespace Core
} // namespace Kelvor
