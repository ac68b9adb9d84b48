/*
 * Keeps a block of bytes in the container it arrived in, behind a shared interface. The sized and
 * the copying Create both build a std::string and pass it to the overload that moves it into a
 * BlobImpl, so the bytes are not copied a second time.
 */
#include "Platform/Core/Blob.h"

#include "Platform/Core/Exception.h"

#include <stdexcept>

namespace Kelvor {

namespace {

// Bytes is std::string or std::vector<std::uint8_t>: whichever container the bytes came in.
template <class Bytes>
class BlobImpl : public IBlob, public RefCountImpl {
public:
    explicit BlobImpl(Bytes&& bytes) : m_bytes(std::move(bytes)) {}

    const unsigned char* GetData() const override
    {
        return reinterpret_cast<const unsigned char*>(m_bytes.data());
    }
    unsigned char* GetData() override { return reinterpret_cast<unsigned char*>(m_bytes.data()); }
    std::uint64_t GetSize() const override { return m_bytes.size(); }

private:
    Bytes m_bytes;
};

} // namespace

SP<IBlob> Blob::Create(std::uint64_t size)
{
    return Create(std::string(static_cast<std::size_t>(size), '\0'));
}

SP<IBlob> Blob::Create(const void* data, std::uint64_t size)
{
    if (!data && size > 0)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("Blob: null data")));
    // Size 0 gets its own branch because data may then be null, and a std::string must not be
    // constructed from a null pointer.
    return Create(
        size == 0 ? std::string()
                  : std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
}

SP<IBlob> Blob::Create(std::string&& bytes)
{
    return MakeSP<BlobImpl<std::string>>(std::move(bytes));
}

SP<IBlob> Blob::Create(std::vector<std::uint8_t>&& bytes)
{
    return MakeSP<BlobImpl<std::vector<std::uint8_t>>>(std::move(bytes));
}

} // namespace Kelvor
