/*
 * Provides uninitialised memory from one of two sources: new[] below 2 MiB, an anonymous mapping
 * from there up. A non-zero m_mapped marks a mapping, and Release relies on it to free the block
 * the matching way, so moves carry it along with the pointer and the size.
 */
#include "Platform/Quessa/LargeBuffer.h"

#include <new>
#include <sys/mman.h>
#include <utility>

namespace Kelvor {
namespace Quessa {

namespace {

constexpr std::size_t HUGE_PAGE_BYTES = std::size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(std::size_t size) : m_size(size)
{
    if (size < HUGE_PAGE_BYTES) {
        m_data = new unsigned char[size == 0 ? 1 : size];
        return;
    }
    // Whole huge pages, so that the last one is not left in small pages.
    const std::size_t mapped = (size + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
    // A request for 3 MiB maps 4 MiB, while m_size stays at 3 MiB.
    void* memory =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    // Only advice: without huge pages the buffer works all the same.
    ::madvise(memory, mapped, MADV_HUGEPAGE);
    m_data = static_cast<unsigned char*>(memory);
    m_mapped = mapped;
}

LargeBuffer::~LargeBuffer()
{
    Release();
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0))
{
}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept
{
    // Without this test a self-move would free the block it is meant to keep.
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void LargeBuffer::Release() noexcept
{
    // An empty or moved-from buffer takes the delete[] branch, which ignores null.
    if (m_mapped > 0)
        ::munmap(m_data, m_mapped);
    else
        delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

} // namespace Quessa
} // namespace Kelvor
