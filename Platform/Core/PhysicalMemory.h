// The machine's physical memory, for work that must refuse frames the machine cannot hold.
#pragma once

#include <cstdint>
#include <optional>

namespace Kelvor {
namespace Core {

// Bytes of physical memory, or the value set by SetPhysicalMemorySizeOverride.
std::uint64_t GetPhysicalMemorySize();

// Replaces the answer of GetPhysicalMemorySize (nullopt restores the machine's); for tests.
void SetPhysicalMemorySizeOverride(std::optional<std::uint64_t> bytes);

} // namespace Core
} // namespace Kelvor
