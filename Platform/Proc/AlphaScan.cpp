#include "Platform/Proc/AlphaScan.h"

#include "Platform/Core/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Kelvor {
namespace Proc {
namespace {

// Two pixels a step and no exit inside a row, so the compiler can test many at once.
bool RowHasZeroAlpha(const std::uint8_t* bytes, std::int64_t rowBytes, std::uint32_t alphaMask)
{
    const std::uint64_t low = alphaMask;
    const std::uint64_t high = low << 32;
    bool found = false;
    std::int64_t offset = 0;
    for (; offset + 8 <= rowBytes; offset += 8) {
        std::uint64_t pair;
        std::memcpy(&pair, bytes + offset, sizeof pair);
        found |= ((pair & low) == 0) | ((pair & high) == 0);
    }
    if (offset + 4 <= rowBytes) {
        std::uint32_t word;
        std::memcpy(&word, bytes + offset, sizeof word);
        found |= (word & alphaMask) == 0;
    }
    return found;
}

// Below this many bytes the threads cost more than they save.
constexpr std::int64_t PARALLEL_BYTES = 4 * 1024 * 1024;
// Memory bandwidth, not arithmetic, bounds the scan; more threads than this add nothing.
constexpr unsigned MAX_STRIPES = 4;

} // namespace

bool HasZeroAlphaPixel(const ConstPlaneView& plane, std::uint32_t alphaMask)
{
    const std::int64_t rowBytes = plane.GetRowBytes() / 4 * 4;
    const std::int32_t rows = plane.GetRows();
    if (rowBytes * rows < PARALLEL_BYTES) {
        for (std::int32_t row = 0; row < rows; ++row)
            if (RowHasZeroAlpha(plane.GetData() + row * plane.GetPitch(), rowBytes, alphaMask))
                return true;
        return false;
    }
    std::atomic<bool> found{false};
    Core::ParallelFor(rows, 1, MAX_STRIPES, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t row = first; row < last; ++row) {
            if (found.load(std::memory_order_relaxed))
                return;
            if (RowHasZeroAlpha(plane.GetData() + row * plane.GetPitch(), rowBytes, alphaMask))
                found.store(true, std::memory_order_relaxed);
        }
    });
    return found.load();
}

} // namespace Proc
} // namespace Kelvor
