// Splitting and joining the short delimited lists that settings store as text.
#pragma once

#include <string>
#include <vector>

namespace Kelvor {
namespace Quessa {

// The pieces between separators. Empty text has no pieces; an empty piece between two
// separators is kept ("a..b" is a, "", b), but one trailing separator ends the list without
// adding an empty piece ("a.b." is a, b).
std::vector<std::string> Split(const std::string& text, char separator);

// The values in decimal with separator between them; empty for no values.
std::string Join(const std::vector<int>& values, const std::string& separator);

} // namespace Quessa
} // namespace Kelvor
