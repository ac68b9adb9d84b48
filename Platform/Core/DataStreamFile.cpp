/*
 * Reads and writes regular files through buffered C streams. Both stream classes own a FileHandle,
 * which opens the file in its constructor and closes it in its destructor, so a stream that exists
 * has an open file. The input stream keeps its own size and position beside the C stream, and the
 * two positions must move together.
 */
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Files.h"
#include "Platform/Core/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <glog/logging.h>
#include <sys/stat.h>
#include <system_error>

namespace Kelvor {
namespace Core {

namespace {

// The error number comes in as an argument, read from errno at the point of failure, so building
// the message here cannot change it.
[[noreturn]] void ThrowFileError(const char* action, const ioPath& path, int errorNumber)
{
    BOOST_THROW_EXCEPTION(
        AddStack(IOException(std::string("cannot ") + action + " '" + path.utf8string() +
                             "': " + std::generic_category().message(errorNumber))));
}

// Owns the handle; the streams below differ only in what they do with it. The file is opened as
// a regular file (RegularFile), so that a FIFO or a device never makes it wait.
class FileHandle {
public:
    FileHandle(const ioPath& path, int flags, const char* mode, const char* action) : m_path(path)
    {
        RegularFile file(path, flags);
        file.Require(action);
        m_file = ::fdopen(file.Get(), mode);
        if (!m_file)
            ThrowFileError(action, path, errno);
        // From here on fclose closes the descriptor, so file must give it up or it would be closed
        // twice. Doing this only after fdopen succeeded leaves file in charge of it when the
        // constructor throws.
        file.Release();
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        // fclose also writes out what is still buffered, so a full disk may show up only here. A
        // destructor must not throw, which leaves logging.
        if (m_file && std::fclose(m_file) != 0)
            LOG(ERROR) << "closing " << m_path
                       << " failed: " << std::generic_category().message(errno);
    }

    std::FILE* Get() const { return m_file; }
    const ioPath& GetPath() const { return m_path; }

private:
    ioPath m_path;
    std::FILE* m_file = nullptr;
};

class DataOutputFileImpl : public IDataOutput, public RefCountImpl {
public:
    explicit DataOutputFileImpl(const ioPath& path)
        : m_handle(path, O_WRONLY | O_CREAT | O_TRUNC, "wb", "create")
    {
    }

    std::size_t Write(const void* data, std::size_t size) override
    {
        // With an element size of 1, fwrite's count is a number of bytes, as the interface asks.
        return size == 0 ? 0 : std::fwrite(data, 1, size, m_handle.Get());
    }

    void Flush() override
    {
        if (std::fflush(m_handle.Get()) != 0)
            ThrowFileError("write", m_handle.GetPath(), errno);
    }

private:
    FileHandle m_handle;
};

class DataInputFileImpl : public IDataInput, public RefCountImpl {
public:
    explicit DataInputFileImpl(const ioPath& path) : m_handle(path, O_RDONLY, "rb", "open")
    {
        struct stat info;
        // Asks the open descriptor and not the path, so the size belongs to this file even if the
        // path has since been given to another one.
        if (::fstat(::fileno(m_handle.Get()), &info) != 0)
            ThrowFileError("open", path, errno);
        m_size = static_cast<std::uint64_t>(info.st_size);
    }

    std::size_t Read(void* data, std::size_t size) override
    {
        if (size == 0)
            return 0;
        const std::size_t count = std::fread(data, 1, size, m_handle.Get());
        // A short count means either the end of the file or a failure, and only ferror tells them
        // apart.
        if (count < size && std::ferror(m_handle.Get()))
            ThrowFileError("read", m_handle.GetPath(), errno);
        m_position += count;
        return count;
    }

    std::uint64_t GetPosition() const override { return m_position; }

    void SetPosition(std::uint64_t position) override
    {
        // A target past the end lands on the end: with a size of 100, position 150 becomes 100.
        const std::uint64_t target = std::min(position, m_size);
        if (fseeko(m_handle.Get(), static_cast<off_t>(target), SEEK_SET) != 0)
            ThrowFileError("seek in", m_handle.GetPath(), errno);
        // Set only after the seek succeeded, so a failed one leaves the reported position as it
        // was.
        m_position = target;
    }

    std::uint64_t GetSize() const override { return m_size; }

private:
    FileHandle m_handle;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

} // namespace

SP<IDataOutput> DataOutputFile::Create(const ioPath& path)
{
    return MakeSP<DataOutputFileImpl>(path);
}

SP<IDataInput> DataInputFile::Create(const ioPath& path)
{
    return MakeSP<DataInputFileImpl>(path);
}

} // namespace Core
} // namespace Kelvor
