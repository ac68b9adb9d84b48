#include "Platform/Proc/AlphaScan.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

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
    // A few stripes of rows on threads of our own, each joined before the answer is given.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::int32_t stripes = std::int32_t(std::min(hardware, MAX_STRIPES));
    std::atomic<bool> found{false};
    const auto scan = [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t row = first; row < last; ++row) {
            if (found.load(std::memory_order_relaxed))
                return;
            if (RowHasZeroAlpha(plane.GetData() + row * plane.GetPitch(), rowBytes, alphaMask))
                found.store(true, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> workers;
    // Joins what was started also when starting a further thread fails.
    struct JoinAll {
        std::vector<std::thread>& threads;
        ~JoinAll()
        {
            for (std::thread& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } joinAll{workers};
    const std::int32_t rowsPerStripe = (rows + stripes - 1) / stripes;
    for (std::int32_t first = rowsPerStripe; first < rows; first += rowsPerStripe)
        workers.emplace_back(scan, first, std::min(rows, first + rowsPerStripe));
    scan(0, std::min(rows, rowsPerStripe));
    for (std::thread& worker : workers)
        worker.join();
    return found.load();
}

} // namespace Proc
} // namespace Kelvor
