// Quessa::LargeBuffer: uninitialised bytes for the archive's buffers of many megabytes, mapped in
// huge pages where the system offers them: faulting a frame's worth of memory in 4 KiB pages
// costs more than copying the frame.
#pragma once

#include <cstddef>

namespace Kelvor {
namespace Quessa {

class LargeBuffer {
public:
    LargeBuffer() = default;
    // Raises std::bad_alloc when the memory cannot be had.
    explicit LargeBuffer(std::size_t size);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    unsigned char* GetData() const { return m_data; }
    std::size_t GetSize() const { return m_size; }

private:
    void Release() noexcept;

    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    // Of the mapping, 0 for memory from operator new.
    std::size_t m_mapped = 0;
};

} // namespace Quessa
} // namespace Kelvor
