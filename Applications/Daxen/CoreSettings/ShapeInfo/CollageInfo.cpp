/*
 * Stores, restores and compares a collage layout, turning each cell's list of integers into
 * comma-separated text and back. On reading, Deserialize fetches the text of each cell, ParseCell
 * splits it at the commas and ParseCellValue checks and converts each piece. A piece that fails
 * makes ParseCell throw, which abandons the whole read. Because the reading is done on a copy, the
 * layout held before then remains complete.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Quessa/StringUtil.h"

#include <limits>

namespace Kelvor {
namespace Daxen {
namespace CollageInfoDetails {

namespace {

namespace Keys = SerializeNames::RenderingTypeCollageInfo;

// Naming the blanks directly keeps the result independent of the locale and avoids std::isspace,
// whose behaviour is undefined for a negative char.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One decimal integer with optional blanks around it and an optional sign; false for anything
// else, a value outside 32 bits included.
bool ParseCellValue(const std::string& part, std::int32_t& value)
{
    std::size_t at = 0;
    while (at < part.size() && IsBlank(part[at]))
        ++at;
    // At most one sign is taken, and digits must follow it directly: "+7" gives 7, but "- 7" and
    // "--7" stop at the digit check below.
    bool negative = false;
    if (at < part.size() && (part[at] == '-' || part[at] == '+'))
        negative = part[at++] == '-';
    const std::size_t firstDigit = at;
    std::int64_t magnitude = 0;
    // This is 2147483648, one more than the largest 32-bit value, because -2147483648 needs that
    // magnitude. With the check after each digit, the product stays near 21 billion at most, far
    // inside 64 bits.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    while (at < part.size() && part[at] >= '0' && part[at] <= '9') {
        magnitude = magnitude * 10 + (part[at++] - '0');
        // Stops growing past the range, so a long run of digits cannot overflow.
        if (magnitude > limit)
            return false;
    }
    if (at == firstDigit)
        return false;
    // Blanks may follow the number but nothing else may, so "12 " gives 12 while "12 3" and "12x"
    // are refused.
    while (at < part.size() && IsBlank(part[at]))
        ++at;
    if (at != part.size())
        return false;
    // The sign settles the one magnitude the loop lets through too generously: "-2147483648" is
    // accepted, "2147483648" is not.
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// Turns "1, -2,3" into {1, -2, 3}. The index serves the error message alone, which also quotes the
// cell's whole text.
std::vector<std::int32_t> ParseCell(const std::string& text, std::size_t index)
{
    std::vector<std::int32_t> cell;
    for (const std::string& part : Quessa::Split(text, ',')) {
        std::int32_t value = 0;
        if (!ParseCellValue(part, value))
            DAXEN_THROW(DaxenException("collage cell " + std::to_string(index) + " of '" +
                                       Keys::CELLS + "' is not a list of 32-bit integers: '" +
                                       QuoteStoredText(text) + "'"));
        cell.push_back(value);
    }
    return cell;
}

} // namespace

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // Read once, before the common keys, as those may be written under the same flag.
    const bool all = serializer->WriteDefaultsFlag();
    RenderingTypeBase::Serialize(serializer);
    if (all || !IsNearZero(m_radius))
        serializer->WriteDouble(SerializeNames::RenderingTypeRectangleInfo::RADIUS, m_radius);
    if (all || !IsNearZero(m_width))
        serializer->WriteDouble(SerializeNames::RenderingTypeBase::WIDTH, m_width);
    if (all || m_grid.cols != 0)
        serializer->WriteInt(Keys::COLS, m_grid.cols);
    if (all || m_grid.rows != 0)
        serializer->WriteInt(Keys::ROWS, m_grid.rows);
    if (all || m_grid.cellWidth != 0)
        serializer->WriteInt(Keys::CELL_WIDTH, m_grid.cellWidth);
    const SP<Quessa::ISerializerArray> cells = serializer->CreateArray(Keys::CELLS);
    for (std::size_t i = 0; i < m_grid.cells.size(); ++i) {
        const std::vector<int>& cell = m_grid.cells[i];
        // Each cell gets its own array item, whose key repeats the cell's position: if cell 2
        // holds {4, 5}, item 2 stores "4,5" under "2". Deserialize builds the same key, so both
        // must change together.
        cells->AddItem()->WriteString(std::to_string(i), Quessa::Join(cell, ","));
    }
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    RenderingType read(*this);
    read.RenderingTypeBase::Deserialize(serializer);
    read.m_radius =
        ReadStoredDouble(*serializer, SerializeNames::RenderingTypeRectangleInfo::RADIUS, m_radius);
    read.m_width = ReadStoredDouble(*serializer, SerializeNames::RenderingTypeBase::WIDTH, m_width);
    // Counts and sizes are never negative.
    read.m_grid.cols = ReadStoredInt<std::int32_t>(*serializer, Keys::COLS, m_grid.cols, 0);
    read.m_grid.rows = ReadStoredInt<std::int32_t>(*serializer, Keys::ROWS, m_grid.rows, 0);
    read.m_grid.cellWidth =
        ReadStoredInt<std::int32_t>(*serializer, Keys::CELL_WIDTH, m_grid.cellWidth, 0);
    // The copy brought the current cells along; without this the stored ones would be appended
    // after them.
    read.m_grid.cells.clear();
    if (const SP<const Quessa::ISerializerArray> cells = serializer->GetArray(Keys::CELLS)) {
        const std::size_t count = cells->GetCount();
        read.m_grid.cells.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            read.m_grid.cells.push_back(
                ParseCell(cells->GetItem(i)->ReadString(std::to_string(i), ""), i));
    }
    *this = std::move(read);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // The grid is compared exactly, including the order of the cells and of the values in each,
    // while radius and width get a tolerance.
    return RenderingTypeBase::operator==(other) && IsWithinTolerance(m_radius, other.m_radius) &&
           IsWithinTolerance(m_width, other.m_width) && m_grid == other.m_grid;
}

} // namespace CollageInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(CollageInfo)

} // namespace Daxen
} // namespace Kelvor
