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

// text with every occurrence of from replaced by to, scanning left to right past each
// replacement (so to may contain from); an empty from changes nothing.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

} // namespace Quessa
} // namespace Kelvor
