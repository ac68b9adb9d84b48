// Small selection masks written as rows of characters, for outline and lasso tests: '.' is 0,
// 'a' 90, 'b' 91, 'c' 92 and '#' 255.
#pragma once

#include "Platform/Proc/DataVideoFF.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DaxenTest {

using Rows = std::vector<std::string>;

// Any character outside the list gives 0, '?' included, so rows that hold a '?' do not survive a
// trip through MaskOf and RowsOf.
inline std::uint8_t ValueOf(char c)
{
    switch (c) {
    case 'a':
        return 90;
    case 'b':
        return 91;
    case 'c':
        return 92;
    case '#':
        return 255;
    default:
        return 0;
    }
}

// The inverse of ValueOf for its five values. Any other byte becomes '?', which no expected rows
// contain, so an unforeseen value shows up as a difference.
inline char CharOf(std::uint8_t value)
{
    switch (value) {
    case 0:
        return '.';
    case 90:
        return 'a';
    case 91:
        return 'b';
    case 92:
        return 'c';
    case 255:
        return '#';
    default:
        return '?';
    }
}

// rows must hold at least one row, and each row must be as long as the first, which sets the
// width.
inline Kelvor::SP<Kelvor::Proc::IDataVideo> MaskOf(const Rows& rows)
{
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    auto mask = Kelvor::Proc::DataVideoFF::Create(Kelvor::PIX_FMT_GRAY8,
                                                  Kelvor::Conf::FrameInfo(width, height));
    const auto plane = mask->GetPlane(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *plane.GetOffsetPtr(x, y) = ValueOf(rows[y][x]);
    return mask;
}

inline Kelvor::SP<Kelvor::Proc::IDataVideo> EmptyMask(int width, int height)
{
    return Kelvor::Proc::DataVideoFF::Create(Kelvor::PIX_FMT_GRAY8,
                                             Kelvor::Conf::FrameInfo(width, height));
}

// Reads the first byte of each pixel, so it suits planes of one byte per pixel. Rows made of the
// five listed characters come back from MaskOf unchanged.
inline Rows RowsOf(const Kelvor::Proc::IDataVideo& mask)
{
    const auto plane = mask.GetPlane(0);
    Rows rows(plane.GetRows(), std::string(plane.GetWidth(), '?'));
    for (int y = 0; y < plane.GetRows(); ++y)
        for (int x = 0; x < plane.GetWidth(); ++x)
            rows[y][x] = CharOf(*plane.GetOffsetPtr(x, y));
    return rows;
}

// The rows with every non-zero character replaced by to.
inline Rows Selected(Rows rows, char to = '#')
{
    // rows was passed by value, so the caller's rows stay as they are. "a.b" becomes "#.#".
    for (auto& row : rows)
        for (char& c : row)
            c = c == '.' ? '.' : to;
    return rows;
}

} // namespace DaxenTest
