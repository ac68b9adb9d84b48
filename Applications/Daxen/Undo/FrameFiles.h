// FrameFiles: the raw frame files of one history in the swap directory: which names are its own,
// which of them the last saved session file names, and the record of its own names that lets the
// next engine on the same session id find what a crashed one left. The one place that names new
// frame files and removes old ones.
#pragma once

#include "Platform/Core/Path.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

// Where a history keeps the record of its own frame files, and the names of the scratch files its
// session leaves when a process dies while writing (partial copies of the session file and of
// the record, unpacking directories): each is a name prefix within the swap directory, which the
// writer's process number and perhaps a count follow ("<prefix><pid>" or "<prefix><pid>-<n>").
struct FrameFilesRecord {
    ioPath file;
    std::vector<std::string> scratchPrefixes;
};

// The rule: a file that the last saved session file names (or the session being saved names) is
// never removed; it goes only in the cleaning after a newer session file, which no longer names
// it, has taken its place. The history's own other files go as soon as it drops them. A file that
// is not the history's own (another session id's, the host's) is never touched, and no new frame
// file is ever written over an existing file.
//
// The history's own names: those it claimed for files it writes, those a session it read names,
// and those its record lists. The record holds a line "+name" written before a file of that name
// is created and a line "-name" written after the file is removed; the cleaning writes it anew
// with the names still held. A last line cut short by a crash is ignored.
//
// Costs: a cleaning after a save in which every file is kept makes no file-system call per file;
// it takes at most one listing of the directory (shared with Missing) and writes the record anew
// only when it holds names that are gone.
//
// Threads: every call is safe on any thread: m_mutex guards every member and is held for the
// file-system calls of a call, never while the name generator runs. The frame storage calls it
// from its list operations (the undo store's lock) and from its swap worker.
class FrameFiles {
public:
    explicit FrameFiles(const ioPath& directory);
    ~FrameFiles();

    FrameFiles(const FrameFiles&) = delete;
    FrameFiles& operator=(const FrameFiles&) = delete;

    // Reads the record (its names are this history's) and keeps it from now on; the names of a
    // session read before are added to it. A record that cannot be read or written is logged and
    // the names are kept in memory only.
    void Attach(const FrameFilesRecord& record);
    // Whether a record was attached: the history of a session, whose files lie in the directory.
    bool IsAttached() const;

    // A name for a new frame file of this history: drawn, or drawn again with draw until it names
    // no file of the directory, no name of this history and is a plain file name (after 64
    // drawings the history makes one itself). draw may raise; nothing is claimed then.
    std::string Claim(const std::string& drawn, const std::function<std::string()>& draw);
    // Writes the names claimed since the last call to the record: call before their files are
    // created.
    void Record();

    // The history no longer needs the file: removed now unless a saved session, or the session
    // being saved, names it (the cleaning after a newer session decides then). A name that is not
    // the history's own is left alone.
    void Release(const std::string& name);

    // Names that a stored session just read holds: the history's own, kept as those of the last
    // saved session.
    void KeepStored(const std::vector<std::string>& names);

    // Of names, those that the directory does not hold, from one listing of it.
    std::vector<std::string> Missing(const std::vector<std::string>& names);

    // A session naming names is about to take its place: none of them is removed until it has
    // (CommitSession) or has failed (AbortSession).
    void BeginSession(const std::vector<std::string>& names);
    // The session began last has taken its place: only its names are kept now. Then Clean.
    void CommitSession(const std::set<std::string>& live);
    void AbortSession();
    // Whether a session ever took its place through this object.
    bool WasCommitted() const;

    // Removes every file of this history that neither the kept names nor live name, and the
    // scratch files of the record; then writes the record anew when it names files that are gone.
    void Clean(const std::set<std::string>& live);

    // File-system calls of Missing and Clean so far (listings, removals, record rewrites), for
    // the benchmarks.
    struct Counts {
        std::uint64_t listings = 0;
        std::uint64_t removals = 0;
        std::uint64_t recordWrites = 0;
    };
    Counts GetCounts() const;

private:
    bool IsFreeLocked(const std::string& name) const;
    void AppendLocked(const std::string& lines);
    void RewriteRecordLocked();
    void ListLocked();
    bool RemoveLocked(const std::string& name);

    const ioPath m_directory;
    mutable std::mutex m_mutex; // guards every member below
    FrameFilesRecord m_record;
    int m_recordOutput = -1;
    bool m_recordFailed = false;
    // The record lists names that are no longer the history's.
    bool m_recordStale = false;
    std::set<std::string> m_own;
    std::vector<std::string> m_unrecorded;
    std::set<std::string> m_saved;
    std::set<std::string> m_pending;
    bool m_committed = false;
    // The names of the directory at the last listing, until the next cleaning uses them.
    std::unique_ptr<std::set<std::string>> m_listing;
    Counts m_counts;
};

} // namespace Daxen
} // namespace Kelvor
