/*
 * Runs the string helpers over tables of input and expected result, with the edge cases of empty
 * text and empty pieces, and checks that Split reads back what Join wrote.
 */
#include "Platform/Quessa/StringUtil.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Pieces = std::vector<std::string>;

TEST(StringUtil, SplitTable)
{
    struct Case {
        std::string text;
        Pieces pieces;
    };
    // An empty piece after the last separator is dropped, but empty pieces before it are kept:
    // "a.b." gives two pieces, while "a.." gives "a" and one empty piece.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a..b", {"a", "", "b"}},
        {"a.b.", {"a", "b"}},
        {"a.b.c", {"a", "b", "c"}},
        {".a", {"", "a"}},
        {".", {""}},
        {"a..", {"a", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quessa::Split(c.text, '.'), c.pieces) << '"' << c.text << '"';
}

TEST(StringUtil, JoinTable)
{
    struct Case {
        std::vector<int> values;
        std::string separator;
        std::string text;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus applies.
    const Case cases[] = {
        {{}, ",", ""},
        {{7}, ",", "7"},
        {{1, -2, 30}, ", ", "1, -2, 30"},
        {{2147483647, -2147483647 - 1}, "", "2147483647-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quessa::Join(c.values, c.separator), c.text);
}

TEST(StringUtil, SplitReadsWhatJoinWrote)
{
    const std::vector<int> values = {3, 0, -1};
    EXPECT_EQ(Quessa::Split(Quessa::Join(values, ";"), ';'), (Pieces{"3", "0", "-1"}));
}

TEST(StringUtil, ReplaceAllTable)
{
    struct Case {
        std::string text, from, to, result;
    };
    // An empty search text matches nothing and returns the text unchanged.
    const Case cases[] = {
        {".jpg", ".", "", "jpg"},
        {"..tar.gz", ".", "", "targz"},
        {"abc", "", "x", "abc"},
        {"aaa", "a", "aa", "aaaaaa"}, // the replacement is not scanned again
        {"abab", "ab", "b", "bb"},
        {"", ".", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quessa::ReplaceAll(c.text, c.from, c.to), c.result) << '"' << c.text << '"';
}
