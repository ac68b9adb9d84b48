/*
 * Classifies paths, opens and reads regular files, and removes files and trees, reporting failures
 * as values; Require is where a failed open becomes an exception. KindOfPath is the shared judge:
 * the RegularFile constructor asks it before opening and again after a failed open, and Describe
 * words the answer. ReadRegularFile builds on RegularFile, so it refuses the same things with the
 * same words. The opening side follows symbolic links, while the removing side judges the link
 * itself.
 */
#include "Platform/Core/Files.h"

#include "Platform/Core/DataStream.h"

#include <glog/logging.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Kelvor {
namespace Core {

namespace {

// symlink_status, so that a link is judged by itself and never followed into its target.
std::filesystem::file_status StatusOf(const ioPath& path, std::error_code& error)
{
    return std::filesystem::symlink_status(path.path(), error);
}

std::string ErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

PathKind KindOfMode(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return PathKind::Regular;
    case S_IFDIR:
        return PathKind::Directory;
    case S_IFIFO:
        return PathKind::Fifo;
    case S_IFCHR:
        return PathKind::CharacterDevice;
    case S_IFBLK:
        return PathKind::BlockDevice;
    case S_IFSOCK:
        return PathKind::Socket;
    default:
        return PathKind::Unknown;
    }
}

// Missing and BrokenLink do not count, since an open with O_CREAT may still make the file there.
// Unknown does not count either: the open goes ahead and its errno gives a better reason.
bool IsNoRegularFile(PathKind kind)
{
    return kind != PathKind::Missing && kind != PathKind::BrokenLink && kind != PathKind::Regular &&
           kind != PathKind::Unknown;
}

// The words of a kind that is no regular file; empty for one.
std::string Describe(PathKind kind)
{
    switch (kind) {
    case PathKind::Missing:
        return "it does not exist";
    case PathKind::BrokenLink:
        return "it is a symbolic link to nothing";
    case PathKind::Regular:
        return std::string();
    case PathKind::Directory:
        return "it is a directory, not a regular file";
    case PathKind::Fifo:
        return "it is a FIFO, not a regular file";
    case PathKind::CharacterDevice:
        return "it is a character device, not a regular file";
    case PathKind::BlockDevice:
        return "it is a block device, not a regular file";
    case PathKind::Socket:
        return "it is a socket, not a regular file";
    case PathKind::LinkLoop:
        return "it is a loop of symbolic links";
    case PathKind::Unknown:
        break;
    }
    return "it cannot be examined";
}

} // namespace

// A path that leads through a regular file, such as "file/x", fails with ENOTDIR and so is
// Unknown, not Missing.
PathKind KindOfPath(const ioPath& path)
{
    struct stat info;
    if (::stat(path.path().c_str(), &info) == 0)
        return KindOfMode(info.st_mode);
    const int error = errno;
    if (error == ELOOP)
        return PathKind::LinkLoop;
    if (error != ENOENT)
        return PathKind::Unknown;
    // stat gives ENOENT both for an empty place and for a link whose target is gone. lstat looks
    // at the link itself and tells them apart.
    return ::lstat(path.path().c_str(), &info) == 0 && S_ISLNK(info.st_mode) ? PathKind::BrokenLink
                                                                             : PathKind::Missing;
}

std::string WhyNotRegularFile(const ioPath& path)
{
    return Describe(KindOfPath(path));
}

// Ends in one of two states: m_file holds a descriptor and m_why is empty, or m_file stays -1 and
// m_why says why. Each early return after a successful open must close the descriptor first,
// because m_file does not own it until the last line.
RegularFile::RegularFile(const ioPath& path, int flags, unsigned mode) : m_path(path)
{
    // Judged before it is opened: opening a device or a FIFO may wait, or do something.
    const PathKind before = KindOfPath(path);
    if (IsNoRegularFile(before)) {
        m_otherKind = true;
        m_why = Describe(before);
        return;
    }
    const int file = ::open(path.path().c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                            static_cast<mode_t>(mode));
    if (file < 0) {
        // Saved at once, because KindOfPath makes system calls that overwrite errno.
        const int error = errno;
        const PathKind now = KindOfPath(path);
        m_otherKind = IsNoRegularFile(now);
        // A broken link explains the failure only without O_CREAT. With it, open tries to make the
        // link's target, so ENOENT then means that the directory for the new file is missing.
        if (m_otherKind || (now == PathKind::BrokenLink && (flags & O_CREAT) == 0))
            m_why = Describe(now);
        else if (error == ENOENT)
            m_why = (flags & O_CREAT) != 0 ? "its directory does not exist" : Describe(now);
        else
            m_why = ErrorText(error);
        return;
    }
    struct stat info;
    if (::fstat(file, &info) != 0) {
        // The text is made before close, which may change errno.
        m_why = ErrorText(errno);
        ::close(file);
        return;
    }
    // Catches a path that was replaced between the check by name and the open; fstat judges the
    // descriptor actually held.
    if (!S_ISREG(info.st_mode)) {
        m_otherKind = true;
        m_why = Describe(KindOfMode(info.st_mode));
        ::close(file);
        return;
    }
    // A regular file never waits; the flag goes so that its reads and writes are plain ones.
    const int status = ::fcntl(file, F_GETFL);
    if (status >= 0)
        ::fcntl(file, F_SETFL, status & ~O_NONBLOCK);
    m_file = file;
}

RegularFile::~RegularFile()
{
    if (m_file >= 0)
        ::close(m_file);
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_file(std::exchange(other.m_file, -1)),
      m_otherKind(other.m_otherKind), m_why(std::move(other.m_why))
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        // The old descriptor is closed before it is overwritten; nothing else would close it
        // afterwards.
        if (m_file >= 0)
            ::close(m_file);
        m_path = std::move(other.m_path);
        m_file = std::exchange(other.m_file, -1);
        m_otherKind = other.m_otherKind;
        m_why = std::move(other.m_why);
    }
    return *this;
}

int RegularFile::Release()
{
    return std::exchange(m_file, -1);
}

void RegularFile::Require(const char* action) const
{
    if (m_file < 0)
        BOOST_THROW_EXCEPTION(AddStack(IOException(std::string("cannot ") + action + " '" +
                                                   m_path.utf8string() + "': " + m_why)));
}

// On failure bytes may already have been resized and partly filled, so use it only when the result
// is true.
bool ReadRegularFile(const ioPath& path, std::uint64_t maxBytes, std::string& bytes,
                     std::string& why)
{
    const RegularFile file(path, O_RDONLY);
    if (!file.IsOpen()) {
        why = file.Why();
        return false;
    }
    struct stat info;
    if (::fstat(file.Get(), &info) != 0) {
        why = ErrorText(errno);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (size > maxBytes) {
        why = "the file is too large";
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // One read may return less than asked: 10 bytes may come as 4 and then 6, with done going 0,
    // 4, 10. The loop stops at the size fstat gave, so bytes appended meanwhile are not read. An
    // empty file skips it and succeeds.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Get(), &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of file before the expected size was reached, and errno says nothing
        // then.
        if (got <= 0) {
            why = got < 0 ? ErrorText(errno) : "the file became shorter while it was read";
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool RemoveFile(const ioPath& path)
{
    std::error_code error;
    const auto status = StatusOf(path, error);
    // Tested before error, because a missing path may set the error code as well, and it has to
    // count as success.
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (error || status.type() == std::filesystem::file_type::directory)
        return false;
    // A file that vanished since the check sets no error here, so it too counts as removed.
    std::filesystem::remove(path.path(), error);
    if (error) {
        LOG(WARNING) << "cannot remove file " << path << ": " << error.message();
        return false;
    }
    return true;
}

// A symbolic link to a directory is refused here; RemoveFile takes it and deletes just the link.
bool RemoveDir(const ioPath& path)
{
    std::error_code error;
    const auto status = StatusOf(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (error || status.type() != std::filesystem::file_type::directory)
        return false;
    // Not all or nothing: after a failure part of the tree may already be gone.
    std::filesystem::remove_all(path.path(), error);
    if (error) {
        LOG(WARNING) << "cannot remove directory " << path << ": " << error.message();
        return false;
    }
    return true;
}

} // namespace Core
} // namespace Kelvor
