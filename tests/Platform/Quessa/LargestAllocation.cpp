/*
 * Replaces the program's global operator new and delete so that the size of the biggest request
 * can be kept while a probe object lives. The new forms end in Allocate or AllocateAligned, which
 * report to Note before they call the C allocator, and the delete forms end in std::free. Two
 * atomics shared by all threads carry the state: the constructor clears the maximum and then opens
 * recording, the destructor closes it, and Get reads the maximum in between.
 */
#include "tests/Platform/Quessa/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_probing{false};
std::atomic<std::size_t> g_largest{0};

// Runs inside operator new, so nothing here may allocate with new: that would call back into this
// function.
void Note(std::size_t size)
{
    if (!g_probing.load(std::memory_order_relaxed))
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange loads the current maximum into seen, so the loop ends once size is stored
    // or a larger value is found. With seen 100 and size 300, if another thread stores 500 first,
    // seen becomes 500 and 500 stays.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void* Allocate(std::size_t size) noexcept
{
    // Noted before malloc runs, so a request that fails still counts.
    Note(size);
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory; asking for
    // one byte avoids that.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    Note(size);
    // Needed as a plain number for the rounding: 20 bytes at alignment 16 become (20 + 15) / 16 *
    // 16 = 32. Note has already recorded the 20 that were asked for.
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* AllocateOrThrow(std::size_t size)
{
    void* memory = Allocate(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    void* memory = AllocateAligned(size, alignment);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

// The whole test program allocates through these; outside a probe they only pass through.
void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}
// std::free releases memory from both malloc and aligned_alloc, so the aligned and the plain forms
// of delete can share one body.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace Kelvor {
namespace Testing {

LargestAllocation::LargestAllocation()
{
    // Cleared before recording opens; the other order could wipe a size that another thread had
    // just noted.
    g_largest.store(0);
    g_probing.store(true);
}

LargestAllocation::~LargestAllocation()
{
    g_probing.store(false);
}

std::size_t LargestAllocation::Get() const
{
    return g_largest.load();
}

} // namespace Testing
} // namespace Kelvor
