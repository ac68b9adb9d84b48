#include "Applications/Daxen/CoreUtil/SessionFile.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Files.h"
#include "Platform/Core/PropertySerializer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <glog/logging.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

[[noreturn]] void Fail(DaxenError code, const ioPath& path, const std::string& what)
{
    DAXEN_THROW(IOExceptionGrelvin(code, "cannot write " + path.utf8string() + ": " + what));
}

std::string ErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

// A name beside target that no other writer picks: this process and a count.
ioPath PartialFile(const ioPath& target)
{
    static std::atomic<unsigned long> s_count{0};
    return target + (".partial-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
}

// Writes all size bytes of data at offset 0 of the open file, flushes it to the disk and closes
// it; a failure raises, naming target.
void WriteAndClose(int file, const ioPath& target, const unsigned char* data, std::uint64_t size)
{
    std::uint64_t done = 0;
    int errorNumber = 0;
    while (done < size) {
        // One write call takes at most 1 GiB, so the count fits every platform's ssize_t.
        const std::uint64_t chunk = std::min<std::uint64_t>(size - done, std::uint64_t(1) << 30);
        const ssize_t written =
            ::pwrite(file, data + done, static_cast<std::size_t>(chunk), static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            errorNumber = written < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::uint64_t>(written);
    }
    // An old file written in place may be longer than the new bytes.
    const bool cut = done == size && ::ftruncate(file, static_cast<off_t>(size)) == 0;
    const bool flushed = cut && ::fsync(file) == 0;
    const int flushError = flushed ? 0 : errno;
    if (::close(file) != 0 && flushed)
        Fail(DAXEN_ERROR_SAVE_IO, target, ErrorText(errno));
    if (done != size)
        Fail(DAXEN_ERROR_SAVE_SHORT_WRITE, target,
             std::to_string(done) + " of " + std::to_string(size) + " bytes written" +
                 (errorNumber != 0 ? " (" + ErrorText(errorNumber) + ")" : std::string()));
    if (!flushed)
        Fail(DAXEN_ERROR_SAVE_IO, target, ErrorText(flushError));
}

// The file that a write to path reaches: path, or the file its symbolic links lead to (which may
// not exist yet).
ioPath FollowLinks(const ioPath& path)
{
    std::filesystem::path current = path.path();
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return ioPath(current);
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            Fail(DAXEN_ERROR_SAVE_IO, path, error.message());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    Fail(DAXEN_ERROR_SAVE_IO, path, Core::WhyNotRegularFile(path));
}

// The new file takes the old one's owner where this process may give it, and its mode.
void KeepIdentity(int file, const struct stat& old)
{
    bool sameOwner = ::fchown(file, old.st_uid, old.st_gid) == 0;
    if (!sameOwner && ::fchown(file, static_cast<uid_t>(-1), old.st_gid) == 0) {
        struct stat made;
        sameOwner = ::fstat(file, &made) == 0 && made.st_uid == old.st_uid;
    }
    mode_t mode = old.st_mode & 07777;
    // Set-id bits stay only with the owner and group they were given for.
    if (!sameOwner)
        mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    if (::fchmod(file, mode) != 0)
        VLOG(20) << "Cannot keep the mode of a replaced file: " << ErrorText(errno);
}

// Writes the file where it is, for when a new file would lose what the old one is: the other
// names of a hard-linked file, or a directory that takes no new file. The space is reserved
// first, so that a full disk fails before a byte of the file changes.
void WriteInPlace(const ioPath& target, const ioPath& path, const unsigned char* data,
                  std::uint64_t size)
{
    Core::RegularFile opened(target, O_WRONLY | O_NOFOLLOW);
    if (!opened.IsOpen())
        Fail(DAXEN_ERROR_SAVE_IO, path, opened.Why());
    const int file = opened.Release();
#ifdef __linux__
    if (size > 0 && ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        ::close(file);
        Fail(error == ENOSPC ? DAXEN_ERROR_SAVE_SHORT_WRITE : DAXEN_ERROR_SAVE_IO, path,
             ErrorText(error));
    }
#endif
    WriteAndClose(file, path, data, size);
}

// An exclusive lock of the whole file, without waiting; false with errno set when it is held.
bool LockExclusive(int file)
{
#ifdef F_OFD_SETLK
    // Of the open file description, as flock's, and kept by a network file system too.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(file, F_OFD_SETLK, &whole) == 0;
#else
    return ::flock(file, LOCK_EX | LOCK_NB) == 0;
#endif
}

bool IsHeldElsewhere(int errorNumber)
{
    return errorNumber == EAGAIN || errorNumber == EACCES || errorNumber == EWOULDBLOCK;
}

// Whether the descriptor's file is the one at path now.
bool IsAtPath(int file, const ioPath& path)
{
    struct stat held;
    struct stat now;
    return ::fstat(file, &held) == 0 && ::stat(path.path().c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

} // namespace

SessionLock::SessionLock(const ioPath& tempDir, const std::string& sessionId)
{
    if (SessionFilePath(tempDir, sessionId).empty())
        return;
    const ioPath path = tempDir + (sessionId + ".lock");
    const std::string session =
        "cannot open the session '" + sessionId + "' in '" + tempDir.utf8string() + "': ";
    // A holder that lets go between our open and our lock leaves a file that is no longer at the
    // path; the next round opens the one that is.
    for (int round = 0; round < 100; ++round) {
        Core::RegularFile opened(path, O_RDWR | O_CREAT, 0600);
        if (!opened.IsOpen() && opened.IsOtherKind())
            DAXEN_THROW(DaxenException(DAXEN_ERROR_OPEN, session + "its lock '" +
                                                             path.utf8string() +
                                                             "' cannot be used: " + opened.Why()));
        if (!opened.IsOpen()) {
            LOG(WARNING) << "The session '" << sessionId << "'"
                         << " is not locked against other engines: " << path.utf8string() << ": "
                         << opened.Why();
            return;
        }
        if (!LockExclusive(opened.Get())) {
            const int error = errno;
            if (IsHeldElsewhere(error))
                DAXEN_THROW(
                    DaxenException(DAXEN_ERROR_OPEN, session + "it is open in another engine"));
            LOG(WARNING) << "The session '" << sessionId << "'"
                         << " is not locked against other engines: " << path.utf8string() << ": "
                         << ErrorText(error);
            return;
        }
        if (IsAtPath(opened.Get(), path)) {
            m_path = path;
            m_file = opened.Release();
            return;
        }
    }
    LOG(WARNING) << "The session '" << sessionId << "'"
                 << " is not locked against other engines: " << path.utf8string()
                 << " keeps being replaced";
}

SessionLock::~SessionLock()
{
    Let();
}

SessionLock::SessionLock(SessionLock&& other) noexcept
    : m_path(std::move(other.m_path)), m_file(std::exchange(other.m_file, -1))
{
}

SessionLock& SessionLock::operator=(SessionLock&& other) noexcept
{
    if (this != &other) {
        Let();
        m_path = std::move(other.m_path);
        m_file = std::exchange(other.m_file, -1);
    }
    return *this;
}

void SessionLock::Let()
{
    if (m_file < 0)
        return;
    // Removed while still held, so that nobody holds a file that is no longer at the path.
    if (IsAtPath(m_file, m_path))
        ::unlink(m_path.path().c_str());
    ::close(m_file);
    m_file = -1;
}

bool IsUsableSessionId(const std::string& sessionId)
{
    return IsPlainFileName(sessionId) && sessionId.find("..") == std::string::npos;
}

ioPath SessionFilePath(const ioPath& tempDir, const std::string& sessionId)
{
    if (tempDir.empty() || !IsUsableSessionId(sessionId))
        return ioPath();
    return tempDir + (sessionId + Settings::SAVE_PROPERTY_EXTENTION);
}

FrameFilesRecord SessionFramesRecord(const ioPath& tempDir, const std::string& sessionId)
{
    if (SessionFilePath(tempDir, sessionId).empty())
        return FrameFilesRecord();
    const std::string sessionName = sessionId + Settings::SAVE_PROPERTY_EXTENTION;
    const std::string recordName = sessionId + ".frames";
    return FrameFilesRecord{
        tempDir + recordName,
        {sessionName + ".partial-", recordName + ".partial-", ".unpack-" + sessionId + "-"}};
}

ioPath SetSessionAside(const ioPath& sessionFile, const ioPath& recordFile)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), ".unresumable-%Y%m%d-%H%M%S", &local);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string suffix =
            attempt == 1 ? std::string(stamp) : stamp + ("-" + std::to_string(attempt));
        const ioPath aside = sessionFile + suffix;
        const ioPath recordAside = recordFile + suffix;
        if (aside.exists() || recordAside.exists())
            continue;
        // The record first: a session set aside must not leave its frames to the next cleaning.
        if (recordFile.exists() &&
            std::rename(recordFile.path().c_str(), recordAside.path().c_str()) != 0)
            return ioPath();
        if (std::rename(sessionFile.path().c_str(), aside.path().c_str()) != 0)
            return ioPath();
        return aside;
    }
    return ioPath();
}

void WriteFileReplacing(const ioPath& path, const std::string& text)
{
    WriteFileReplacing(path, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void WriteFileReplacing(const ioPath& path, const unsigned char* data, std::uint64_t size)
{
    const ioPath target = FollowLinks(path);
    struct stat old;
    const bool replacing = ::stat(target.path().c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A directory, a FIFO, a device or a socket is not a file a save may take the place of.
    const Core::PathKind kind = replacing ? Core::PathKind::Regular : Core::KindOfPath(target);
    if (kind != Core::PathKind::Regular && kind != Core::PathKind::Missing &&
        kind != Core::PathKind::Unknown)
        Fail(DAXEN_ERROR_SAVE_IO, path, Core::WhyNotRegularFile(target));
    if (replacing && old.st_nlink > 1) {
        WriteInPlace(target, path, data, size);
        return;
    }
    const ioPath partial = PartialFile(target);
    // Private until it takes the old file's mode: the bytes may be a private picture's.
    const int file =
        ::open(partial.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               replacing ? 0600 : 0644);
    if (file < 0) {
        const int error = errno;
        if (replacing && (error == EACCES || error == EPERM || error == EROFS)) {
            // The directory takes no new file; the file itself may still be written.
            WriteInPlace(target, path, data, size);
            return;
        }
        Fail(DAXEN_ERROR_SAVE_IO, path, ErrorText(error));
    }
    try {
        if (replacing)
            KeepIdentity(file, old);
        WriteAndClose(file, path, data, size);
        if (std::rename(partial.path().c_str(), target.path().c_str()) != 0)
            Fail(DAXEN_ERROR_SAVE_IO, path, ErrorText(errno));
    } catch (...) {
        partial.remove();
        throw;
    }
}

Core::Property ReadPropertyFile(const ioPath& path)
{
    Core::Property tree;
    Core::PropertySerializer::Deserialize(tree, Core::DataInputFile::Create(path), true);
    return tree;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
