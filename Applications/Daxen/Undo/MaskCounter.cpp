/*
 * Keeps a 256-slot table of pixel counts beside a running total, so that a query over the whole
 * mask needs no summing. MaskUndo clears the counter, then feeds it the non-zero values of the
 * mask, so there a total of 0 means an empty mask. Storing and reading go through the same four
 * keys, and reading replaces table and total together at the end.
 */
#include "Applications/Daxen/Undo/MaskCounter.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string KEY_PIXEL_COUNT = "PixelCount";
const std::string KEY_PIXEL_COUNT_DETAIL = "PixelCountDetail";
const std::string KEY_PIXEL_COUNT_DETAIL_ID = "PixelCountDetailId";
const std::string KEY_PIXEL_COUNT_DETAIL_VAL = "PixelCountDetailVal";

// One slot for each value a std::uint8_t can hold, so indexing with a mask byte needs no bounds
// check.
constexpr std::size_t VALUE_COUNT = 256;

[[noreturn]] void ThrowBadCounter(const std::string& key, std::int64_t value)
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "Stored mask pixel count " + key + " " +
                                                              std::to_string(value) +
                                                              " is out of range"));
}

// Counts are unsigned; a negative stored number is not a count.
std::uint64_t ReadCount(const Quessa::ISerializer& node, const std::string& key,
                        std::uint64_t current)
{
    const std::int64_t stored = node.ReadInt(key, static_cast<std::int64_t>(current));
    if (stored < 0)
        ThrowBadCounter(key, stored);
    return static_cast<std::uint64_t>(stored);
}

} // namespace

// The parentheses matter: braces would make a vector of two elements, 256 and 0.
MaskCounter::MaskCounter() : m_counts(VALUE_COUNT, 0) {}

void MaskCounter::Reset()
{
    // Refilled rather than cleared, since Add and Get index the table without looking at its size.
    m_counts.assign(VALUE_COUNT, 0);
    m_total = 0;
}

void MaskCounter::Add(std::uint8_t value)
{
    ++m_counts[value];
    ++m_total;
}

void MaskCounter::Add(std::uint8_t value, std::uint64_t count)
{
    m_counts[value] += count;
    m_total += count;
}

std::uint64_t MaskCounter::Get(const std::vector<std::uint8_t>& values) const
{
    if (values.empty())
        return m_total;
    std::uint64_t sum = 0;
    for (const std::uint8_t value : values)
        sum += m_counts[value];
    return sum;
}

void MaskCounter::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteInt(KEY_PIXEL_COUNT, static_cast<std::int64_t>(m_total));
    const SP<Quessa::ISerializerArray> details = serializer->CreateArray(KEY_PIXEL_COUNT_DETAIL);
    for (std::size_t value = 0; value < VALUE_COUNT; ++value) {
        // With 12 pixels of value 90 and 3 of value 91, the total is 15 and just two elements are
        // written.
        if (m_counts[value] == 0)
            continue;
        const SP<Quessa::ISerializer> element = details->AddItem();
        element->WriteInt(KEY_PIXEL_COUNT_DETAIL_ID, static_cast<std::int64_t>(value));
        element->WriteInt(KEY_PIXEL_COUNT_DETAIL_VAL, static_cast<std::int64_t>(m_counts[value]));
    }
}

void MaskCounter::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into copies so that a bad element leaves the counter as it was.
    const std::uint64_t total = ReadCount(*serializer, KEY_PIXEL_COUNT, m_total);
    // Starting from the present counts means that a value without a stored element keeps the count
    // it had.
    std::vector<std::uint64_t> counts = m_counts;
    const SP<const Quessa::ISerializerArray> details = serializer->GetArray(KEY_PIXEL_COUNT_DETAIL);
    if (!details) {
        // Older forms kept only the total: every pixel is credited to the default brush.
        counts[IDaxenBrush::INDEX_DEFAULT] = total;
    } else {
        for (std::size_t i = 0; i < details->GetCount(); ++i) {
            const SP<const Quessa::ISerializer> element = details->GetItem(i);
            const std::int64_t value = element->ReadInt(KEY_PIXEL_COUNT_DETAIL_ID, 0);
            // Checked while still signed: -1 cast to std::size_t would index far past the table.
            if (value < 0 || value >= static_cast<std::int64_t>(VALUE_COUNT))
                ThrowBadCounter(KEY_PIXEL_COUNT_DETAIL_ID, value);
            // Assigned, not added, so the last element wins when an id is repeated.
            counts[static_cast<std::size_t>(value)] =
                ReadCount(*element, KEY_PIXEL_COUNT_DETAIL_VAL, 0);
        }
    }
    // Reached only after every read has succeeded; neither the swap nor the assignment can throw.
    m_counts.swap(counts);
    m_total = total;
}

} // namespace Daxen
} // namespace Kelvor
