// Quessa::ChunkedBytes: bytes appended in chunks that never move, so an entry that grows is never
// copied into a larger buffer.
#pragma once

#include "Platform/Quessa/LargeBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Quessa {

struct ByteSpan {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

std::uint64_t SizeOf(const std::vector<ByteSpan>& spans);

class ChunkedBytes {
public:
    // A write larger than the room left gets a chunk of its own size at least, so a frame
    // written in one call lies in one chunk; chunks grow with the whole, so many small writes
    // make few chunks.
    void Append(const void* data, std::size_t size);
    std::uint64_t GetSize() const { return m_size; }
    // In order; valid until the next Append or Clear.
    std::vector<ByteSpan> GetSpans() const;
    // Frees every chunk.
    void Clear();

private:
    struct Chunk {
        LargeBuffer bytes;
        std::size_t used = 0;
    };
    std::vector<Chunk> m_chunks;
    std::uint64_t m_size = 0;
};

} // namespace Quessa
} // namespace Kelvor
