/*
 * Stores appended bytes in a list of chunks: Append fills the last chunk and adds another when it
 * is full, and GetSpans lists the filled part of each in order, without copying.
 */
#include "Platform/Quessa/ChunkedBytes.h"

#include <algorithm>
#include <cstring>

namespace Kelvor {
namespace Quessa {

namespace {

constexpr std::size_t MIN_CHUNK_BYTES = std::size_t(64) << 10;
constexpr std::size_t MAX_CHUNK_BYTES = std::size_t(64) << 20;

} // namespace

std::uint64_t SizeOf(const std::vector<ByteSpan>& spans)
{
    std::uint64_t size = 0;
    for (const ByteSpan& span : spans)
        size += span.size;
    return size;
}

void ChunkedBytes::Append(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (m_chunks.empty() || m_chunks.back().used == m_chunks.back().bytes.GetSize()) {
            // The new chunk is as large as everything stored so far, held between 64 KiB and 64
            // MiB, or as large as the rest of this write if that is more. Small writes thus get
            // chunks of 64, 64, 128 and 256 KiB.
            const std::size_t grown = static_cast<std::size_t>(
                std::clamp<std::uint64_t>(m_size, MIN_CHUNK_BYTES, MAX_CHUNK_BYTES));
            // Left uninitialised: every byte is written before it is read.
            m_chunks.push_back({LargeBuffer(std::max(size, grown)), 0});
        }
        Chunk& last = m_chunks.back();
        const std::size_t count = std::min(size, last.bytes.GetSize() - last.used);
        std::memcpy(last.bytes.GetData() + last.used, bytes, count);
        last.used += count;
        m_size += count;
        bytes += count;
        size -= count;
    }
}

std::vector<ByteSpan> ChunkedBytes::GetSpans() const
{
    std::vector<ByteSpan> spans;
    spans.reserve(m_chunks.size());
    for (const Chunk& chunk : m_chunks)
        spans.push_back({chunk.bytes.GetData(), chunk.used});
    return spans;
}

void ChunkedBytes::Clear()
{
    // Swapping with an empty vector also frees the list's own storage, which clear() would keep.
    std::vector<Chunk>().swap(m_chunks);
    m_size = 0;
}

} // namespace Quessa
} // namespace Kelvor
