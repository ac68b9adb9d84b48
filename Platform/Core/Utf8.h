// UTF-8 well-formedness: the session text form must be valid UTF-8, so writers check it.
#pragma once

#include <cstddef>
#include <string>

namespace Kelvor {
namespace Core {

// Length of the well-formed UTF-8 sequence starting at text[i] (i below text.size()), or 0 when
// it is not well formed: overlong forms, surrogate halves and values above U+10FFFF count as not.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i);

bool IsValidUtf8(const std::string& text);

} // namespace Core
} // namespace Kelvor
