// CoreUtil::SessionFile: where the session file of an engine lies, how a file (a session, an
// image, a project or a mask) is replaced without ever leaving a partial one, and the session
// file's text read back as a tree.
#pragma once

#include "Applications/Daxen/Undo/FrameFiles.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/Property.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// True when sessionId can name a session file: not empty, no path separator, no "..", no zero
// or other control byte. An id that fails is not turned into a path at all.
bool IsUsableSessionId(const std::string& sessionId);

// tempDir, sessionId and ".json" joined by plain concatenation: the host passes the directory
// with its trailing separator ("/t/d/" and "s1" give "/t/d/s1.json"). Empty when either is
// empty or the id is not usable.
ioPath SessionFilePath(const ioPath& tempDir, const std::string& sessionId);

// The session's record of its own frame files, beside the session file: tempDir, sessionId and
// ".frames" joined the same way; with the name prefixes of the scratch files its session leaves
// when a process dies while writing. An empty record when SessionFilePath is empty.
FrameFilesRecord SessionFramesRecord(const ioPath& tempDir, const std::string& sessionId);

// Holds a session id for one live engine at a time: an exclusive lock on the file
// <tempDir><sessionId>.lock, which the system gives back when the process ends, however it ends.
// The lock belongs to its open file description, so a second engine of the same process is
// refused as one of another process is. The holder removes the file as it lets the lock go; who
// takes the lock checks that the file it locked is still the one at the path, else tries again.
class SessionLock {
public:
    // Holds nothing.
    SessionLock() = default;
    // Takes the session's lock when SessionFilePath names a session file. A session that another
    // live engine holds raises DaxenException DAXEN_ERROR_OPEN saying so, and so does a lock path
    // that is no regular file; nothing else is touched then. A lock that cannot be made (no such
    // directory, one that takes no new file, a file system without locks) is logged and nothing
    // is held: such a directory keeps no session to share.
    SessionLock(const ioPath& tempDir, const std::string& sessionId);
    ~SessionLock();
    SessionLock(SessionLock&& other) noexcept;
    SessionLock& operator=(SessionLock&& other) noexcept;
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    bool IsHeld() const { return m_file >= 0; }

private:
    void Let();

    ioPath m_path;
    int m_file = -1;
};

// Renames a session file that cannot be resumed, and the record of its frame files, aside under a
// suffix with the local time (".unresumable-20240131-235959", then "-2" and on while taken), so
// that no later save writes over it and its frames stay for whoever recovers it. Answers the new
// path of the session file; empty when it could not be renamed.
ioPath SetSessionAside(const ioPath& sessionFile, const ioPath& recordFile);

// Replaces the file at path with text, or leaves it as it was. The text goes to a new file
// beside it, whose byte count is checked and which is flushed to the disk, and only that file
// is then renamed over path. A failure removes the new file and raises IOExceptionGrelvin:
// DAXEN_ERROR_SAVE_SHORT_WRITE when fewer bytes were written, DAXEN_ERROR_SAVE_IO otherwise.
//
// What the file is stays: the new file takes the old one's mode, and its owner and group where
// this process may give them; a symbolic link is written through, to the file it leads to. Where
// a new file would lose what the old one is (the other names of a hard-linked file), or the
// directory takes no new file, the old file is written in place: its space reserved first, the
// whole length written and flushed. Only a failure in the middle of that leaves it damaged.
void WriteFileReplacing(const ioPath& path, const std::string& text);
// The same for size bytes at data: how image, project and mask files are written.
void WriteFileReplacing(const ioPath& path, const unsigned char* data, std::uint64_t size);

// The tree of the file's text form. A file that cannot be read or parsed raises.
Core::Property ReadPropertyFile(const ioPath& path);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
