/*
 * Serves reads from a borrowed block of memory, copying out at most what is left and moving the
 * position along.
 */
#include "Platform/Core/DataStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Kelvor {
namespace Core {

namespace {

class DataInputMemoryImpl : public IDataInput, public RefCountImpl {
public:
    DataInputMemoryImpl(const unsigned char* data, std::uint64_t size) : m_data(data), m_size(size)
    {
    }

    std::size_t Read(void* data, std::size_t size) override
    {
        // The subtraction cannot wrap, since the position never exceeds the size. With 10 bytes
        // and position 8, a request for 5 copies 2, and the next one returns 0.
        const std::uint64_t count = std::min<std::uint64_t>(size, m_size - m_position);
        // Skipping empty copies keeps a null m_data, allowed for size 0, away from memcpy.
        if (count > 0)
            std::memcpy(data, m_data + m_position, static_cast<std::size_t>(count));
        m_position += count;
        return static_cast<std::size_t>(count);
    }

    std::uint64_t GetPosition() const override { return m_position; }
    void SetPosition(std::uint64_t position) override { m_position = std::min(position, m_size); }
    std::uint64_t GetSize() const override { return m_size; }

private:
    const unsigned char* m_data;
    std::uint64_t m_size;
    // Never above m_size.
    std::uint64_t m_position = 0;
};

} // namespace

SP<IDataInput> DataInputMemory::Create(const unsigned char* data, unsigned long long size)
{
    if (!data && size > 0)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("DataInputMemory: null data")));
    return MakeSP<DataInputMemoryImpl>(data, size);
}

} // namespace Core
} // namespace Kelvor
