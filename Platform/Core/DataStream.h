// Byte streams: the sinks and sources that records, frames and archives are written through.
#pragma once

#include "Platform/Core/Exception.h"
#include "Platform/Core/RefCount.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelvor {

class ioPath;

namespace Core {

// A stream that cannot be opened, read or written.
class IOException : public virtual Exception {
public:
    using Exception::Exception;
};

class IDataOutput : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IDataOutput);
    // Returns the number of bytes written; fewer than size only when the sink is full or failed.
    virtual std::size_t Write(const void* data, std::size_t size) = 0;
    virtual void Flush() {}
};

class IDataInput : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IDataInput);
    // Returns the number of bytes read; fewer than size only at the end of the data.
    virtual std::size_t Read(void* data, std::size_t size) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual void SetPosition(std::uint64_t position) = 0;
    virtual std::uint64_t GetSize() const = 0;
};

// Appends to a string that the caller keeps alive.
class DataOutputString {
public:
    static SP<IDataOutput> Create(std::string* target);
};

// Reads a string that the caller keeps alive and unchanged.
class DataInputString {
public:
    static SP<IDataInput> Create(const std::string* source);
};

// Creates or truncates the regular file; a path that is something else (a FIFO, a directory, a
// device) is refused at once with IOException saying what it is. Write returns fewer bytes than
// asked when the disk is full; Flush raises IOException when buffered bytes cannot be written. The
// file is closed when the last reference goes, and errors at that point are only logged, so writers
// Flush first.
class DataOutputFile {
public:
    static SP<IDataOutput> Create(const ioPath& path);
};

// Reads an existing regular file, refusing anything else at once as DataOutputFile does; its size
// is taken when it is opened.
class DataInputFile {
public:
    static SP<IDataInput> Create(const ioPath& path);
};

// Reads memory that the caller keeps alive and unchanged; data may be null only when size is 0.
class DataInputMemory {
public:
    static SP<IDataInput> Create(const unsigned char* data, unsigned long long size);
};

// Reads the rest of a stream into a string.
std::string ReadAll(IDataInput& input);

// Writes all of data or raises IOException.
void WriteAll(IDataOutput& output, const void* data, std::size_t size);

} // namespace Core
} // namespace Kelvor
