// Files by name: opening one without ever waiting on something that is no file, saying what a
// path is when it is not one, and removing files and directory trees for cleanup code, which
// must not throw.
#pragma once

#include "Platform/Core/Path.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Core {

// What is at a path, its symbolic links followed.
enum class PathKind : std::uint8_t {
    Missing,    // nothing at all
    BrokenLink, // a symbolic link to nothing
    Regular,
    Directory,
    Fifo,
    CharacterDevice,
    BlockDevice,
    Socket,
    LinkLoop,
    Unknown, // cannot be examined (a directory on the way that cannot be searched)
};

PathKind KindOfPath(const ioPath& path);

// Empty when path names a regular file; else what it is, for a message: "it is a FIFO, not a
// regular file", "it is a loop of symbolic links", "it does not exist".
std::string WhyNotRegularFile(const ioPath& path);

// A regular file opened by name, closed when the object goes. The open never waits: a path that
// is something else (a directory, a FIFO, a device, a socket) is refused before it is opened,
// and, should it become one meanwhile, opened with O_NONBLOCK and refused after fstat. Links are
// followed. Never throws.
class RegularFile {
public:
    // flags are open(2)'s (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...); O_CLOEXEC and O_NOCTTY
    // are added, and mode is that of a file O_CREAT makes.
    RegularFile(const ioPath& path, int flags, unsigned mode = 0666);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return m_file >= 0; }
    int Get() const { return m_file; }
    // The descriptor, which the caller closes from now on.
    int Release();
    // Why it is not open: WhyNotRegularFile's words, or the system's ("Permission denied").
    const std::string& Why() const { return m_why; }
    // Whether something that is no regular file stands at the path.
    bool IsOtherKind() const { return m_otherKind; }
    // Raises IOException "cannot <action> '<path>': <why>" when it is not open.
    void Require(const char* action) const;

private:
    ioPath m_path;
    int m_file = -1;
    bool m_otherKind = false;
    std::string m_why;
};

// The whole regular file at path into bytes; false, with why, when it cannot be opened or read or
// is longer than maxBytes.
bool ReadRegularFile(const ioPath& path, std::uint64_t maxBytes, std::string& bytes,
                     std::string& why);

// True when no file is left at path: a missing file counts as removed. A directory is not a
// file and is left alone (false).
bool RemoveFile(const ioPath& path);

// Removes the directory and everything below it; true when nothing is left at path. A path
// that is not a directory is left alone (false).
bool RemoveDir(const ioPath& path);

} // namespace Core
} // namespace Kelvor
