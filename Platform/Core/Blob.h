// Kelvor::IBlob: a shared block of bytes, such as an encoded image or an embedded profile.
#pragma once

#include "Platform/Core/RefCount.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {

class IBlob : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IBlob);
    // Valid, though not dereferenceable, for an empty blob; stable for the blob's life.
    virtual const unsigned char* GetData() const = 0;
    virtual unsigned char* GetData() = 0;
    virtual std::uint64_t GetSize() const = 0;
};

class Blob {
public:
    // size zero bytes.
    static SP<IBlob> Create(std::uint64_t size);
    // A copy of size bytes at data; data may be null only when size is 0.
    static SP<IBlob> Create(const void* data, std::uint64_t size);
    // Takes the bytes over without copying them.
    static SP<IBlob> Create(std::string&& bytes);
    static SP<IBlob> Create(std::vector<std::uint8_t>&& bytes);
};

} // namespace Kelvor
