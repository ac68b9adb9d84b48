#include "Platform/Core/PhysicalMemory.h"

#include <atomic>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Kelvor {
namespace Core {
namespace {

// 0 means no override: a machine with no memory is not a case worth representing.
std::atomic<std::uint64_t> g_override{0};

std::uint64_t MachineMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}

} // namespace

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

std::uint64_t GetPhysicalMemorySize()
{
    const std::uint64_t overridden = g_override.load(std::memory_order_relaxed);
    return overridden != 0 ? overridden : MachineMemory();
}

void SetPhysicalMemorySizeOverride(std::optional<std::uint64_t> bytes)
{
    g_override.store(bytes.value_or(0), std::memory_order_relaxed);
}

} // namespace Core
} // namespace Kelvor
