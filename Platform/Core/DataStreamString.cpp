/*
 * Streams over strings the caller owns, plus two helpers that work on streams of every kind.
 * ReadAll and WriteAll rely on the interface's promise about short counts: for input they mean the
 * end of the data, for output a failure.
 */
#include "Platform/Core/DataStream.h"

#include <algorithm>
#include <cstring>

namespace Kelvor {
namespace Core {

namespace {

class DataOutputStringImpl : public IDataOutput, public RefCountImpl {
public:
    explicit DataOutputStringImpl(std::string* target) : m_target(target) {}
    std::size_t Write(const void* data, std::size_t size) override
    {
        m_target->append(static_cast<const char*>(data), size);
        return size;
    }

private:
    std::string* m_target;
};

class DataInputStringImpl : public IDataInput, public RefCountImpl {
public:
    explicit DataInputStringImpl(const std::string* source) : m_source(source) {}
    std::size_t Read(void* data, std::size_t size) override
    {
        // The string's size is asked anew on each call. Should it be below the position, the
        // result is 0 and not a wrapped, huge unsigned number.
        const std::size_t left = m_position < m_source->size() ? m_source->size() - m_position : 0;
        const std::size_t count = std::min(size, left);
        if (count > 0)
            std::memcpy(data, m_source->data() + m_position, count);
        m_position += count;
        return count;
    }
    std::uint64_t GetPosition() const override { return m_position; }
    void SetPosition(std::uint64_t position) override
    {
        m_position = static_cast<std::size_t>(std::min<std::uint64_t>(position, m_source->size()));
    }
    std::uint64_t GetSize() const override { return m_source->size(); }

private:
    const std::string* m_source;
    std::size_t m_position = 0;
};

} // namespace

SP<IDataOutput> DataOutputString::Create(std::string* target)
{
    // Refused here because Write uses the pointer without a check.
    if (!target)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("DataOutputString: null target")));
    return MakeSP<DataOutputStringImpl>(target);
}

SP<IDataInput> DataInputString::Create(const std::string* source)
{
    if (!source)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("DataInputString: null source")));
    return MakeSP<DataInputStringImpl>(source);
}

std::string ReadAll(IDataInput& input)
{
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const std::size_t count = input.Read(buffer, sizeof buffer);
        text.append(buffer, count);
        // A source of 150000 bytes gives 65536, 65536 and 18928, and the last count ends the loop.
        // One of exactly 65536 bytes takes a second read that returns 0.
        if (count < sizeof buffer)
            return text;
    }
}

void WriteAll(IDataOutput& output, const void* data, std::size_t size)
{
    // Bytes taken before the shortfall stay in the output; nothing is rolled back or retried.
    if (output.Write(data, size) != size)
        BOOST_THROW_EXCEPTION(AddStack(IOException("the output took fewer bytes than written")));
}

} // namespace Core
} // namespace Kelvor
