/*
 * Turns stored text into printable ASCII for messages and raises the range error for stored
 * integers. Quoting works byte by byte, so multi-byte characters come out as several escapes.
 */
#include "Applications/Daxen/Foundation/StoredValue.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {

namespace {

// Takes an unsigned char so that both halves index digits within 0 to 15: byte 0xE9 gives \xE9.
std::string QuoteByte(unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    if (byte == '\\')
        return "\\\\";
    if (byte >= 0x20 && byte < 0x7F)
        return std::string(1, static_cast<char>(byte));
    return std::string("\\x") + digits[byte >> 4] + digits[byte & 0x0F];
}

} // namespace

// The "..." comes on top of maxLength. With a limit of 4, the text "ab" plus a newline gives
// "ab...", since the four characters of \x0A would bring the total to 6.
std::string QuoteStoredText(const std::string& text, std::size_t maxLength)
{
    std::string quoted;
    for (const char c : text) {
        const std::string piece = QuoteByte(static_cast<unsigned char>(c));
        // An escape is never split, so the cut text still reads back unambiguously.
        if (quoted.size() + piece.size() > maxLength)
            return quoted + "...";
        quoted += piece;
    }
    return quoted;
}

// A value of 300 under key k with limits 0 and 255 reads "stored value 300 of 'k' is outside
// 0..255".
void FailStoredRange(const std::string& key, std::int64_t value, std::int64_t minimum,
                     std::uint64_t maximum)
{
    DAXEN_THROW(DaxenException("stored value " + std::to_string(value) + " of '" + key +
                               "' is outside " + std::to_string(minimum) + ".." +
                               std::to_string(maximum)));
}

} // namespace Daxen
} // namespace Kelvor
