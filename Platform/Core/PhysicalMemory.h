// The machine's physical memory, for work that must refuse frames the machine cannot hold, and
// the heap's free pages handed back to it.
#pragma once

#include <cstdint>
#include <optional>

namespace Kelvor {
namespace Core {

// Bytes of physical memory, or the value set by SetPhysicalMemorySizeOverride.
std::uint64_t GetPhysicalMemorySize();

// Replaces the answer of GetPhysicalMemorySize (nullopt restores the machine's); for tests.
void SetPhysicalMemorySizeOverride(std::optional<std::uint64_t> bytes);

// Hands the pages that the heap allocator keeps free back to the system, where the allocator
// can: the allocator keeps what a long-lived owner of many small records freed, scattered
// between what others still hold.
void ReturnFreedMemory();

// Calls ReturnFreedMemory as it goes. As the first member of an owner it goes last, once the
// other members have freed what they held.
class FreedMemoryReturn {
public:
    FreedMemoryReturn() = default;
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;
    ~FreedMemoryReturn() { ReturnFreedMemory(); }
};

} // namespace Core
} // namespace Kelvor
