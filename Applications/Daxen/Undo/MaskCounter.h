// MaskCounter: how many pixels of a selection mask hold each mask value (palette index), with
// their total; kept up to date by the mask history after every change.
#pragma once

#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {

class MaskCounter : public virtual Quessa::ISerializable {
public:
    // 256 zero counts, total 0.
    MaskCounter();
    MaskCounter(const MaskCounter&) = default;
    MaskCounter& operator=(const MaskCounter&) = default;
    ~MaskCounter() override = default;

    // 256 zero counts, total 0.
    void Reset();
    // One more pixel of value.
    void Add(std::uint8_t value);
    // count more pixels of value at once.
    void Add(std::uint8_t value, std::uint64_t count);
    // The total for an empty list, else the sum of the counts of the listed values (a value
    // listed twice counts twice).
    std::uint64_t Get(const std::vector<std::uint8_t>& values) const;

    // "PixelCount" (the total), then the array "PixelCountDetail" with one element
    // {"PixelCountDetailId", "PixelCountDetailVal"} per value whose count is not 0, ascending.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing keys keep the present values; without "PixelCountDetail" the whole total is
    // credited to the default brush value 90. A value id outside 0..255 or a negative count or
    // total raises DaxenException (DAXEN_ERROR_FRAME_STORAGE) and changes nothing.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

private:
    std::vector<std::uint64_t> m_counts;
    std::uint64_t m_total = 0;
};

} // namespace Daxen
} // namespace Kelvor
