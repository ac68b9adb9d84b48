/*
 * Cuts delimited text into pieces, joins integers into such text and replaces substrings, with
 * free functions that keep no state between calls.
 */
#include "Platform/Quessa/StringUtil.h"

#include "Platform/Core/NumberText.h"

namespace Kelvor {
namespace Quessa {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(begin));
            break;
        }
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return pieces;
}

std::string Join(const std::vector<int>& values, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += separator;
        text += Core::IntegerToText(values[i]);
    }
    return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    // Resuming at at + to.size() steps over the text just inserted: replacing "a" by "aa" turns
    // "aba" into "aabaa" and ends, while resuming at at would match the new "a" forever.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace Quessa
} // namespace Kelvor
