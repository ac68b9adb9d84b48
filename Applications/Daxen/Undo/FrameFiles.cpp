/*
 * Tracks which files of a directory belong to this history and decides when they may be unlinked.
 * A new name goes from Claim into m_own and m_unrecorded, then through Record into the record
 * file, before the frame itself is written. Release removes a dropped file at once unless m_saved
 * or m_pending holds its name. Saving a session runs BeginSession and then CommitSession or
 * AbortSession; a commit ends in Clean, which removes what is no longer protected. The methods
 * ending in Locked expect the caller to hold m_mutex.
 */
#include "Applications/Daxen/Undo/FrameFiles.h"

#include "Platform/Core/Files.h"

#include <glog/logging.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Kelvor {
namespace Daxen {

namespace {

namespace fs = std::filesystem;

// Drawings of the host's generator before the history makes a name of its own.
constexpr int MAX_DRAWS = 64;

std::string ErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

// Control characters become '?', so that a drawn name holding a line break cannot split the log
// line it appears in.
std::string QuoteName(const std::string& name)
{
    std::string quoted = "'";
    for (const char c : name)
        quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return quoted + "'";
}

// The counter is shared by every history of the process, so two calls do not give the same name;
// the first one in process 412 is "frame-412-1.raw".
std::string MadeName()
{
    static std::atomic<unsigned long> s_count{0};
    return "frame-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".raw";
}

bool WriteAll(int file, const std::string& text)
{
    std::size_t done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from done. An interrupted call
    // is repeated; a result of 0 counts as a failure, since repeating it could loop forever.
    while (done < text.size()) {
        const ssize_t written = ::write(file, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool AllDigits(const std::string& text, std::size_t begin, std::size_t end)
{
    // An empty range is refused, so a bare prefix or a name ending in "-" does not pass as a
    // scratch name.
    if (begin >= end)
        return false;
    for (std::size_t i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Whether entry is a scratch name of prefix: the prefix, then the writer's process number and
// perhaps a count ("<pid>" or "<pid>-<n>"). Anything else after the prefix is another session's
// (the unpacking of session "s1-x" also begins with ".unpack-s1-").
bool IsScratchName(const std::string& entry, const std::string& prefix)
{
    if (prefix.empty() || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    // With prefix ".unpack-s1-", the entry ".unpack-s1-412-3" splits into "412" and "3" and
    // matches, while ".unpack-s1-x-412" fails on "x". A second dash fails too, because it falls
    // into the part that must be digits.
    const std::size_t dash = entry.find('-', prefix.size());
    if (dash == std::string::npos)
        return AllDigits(entry, prefix.size(), entry.size());
    return AllDigits(entry, prefix.size(), dash) && AllDigits(entry, dash + 1, entry.size());
}

} // namespace

FrameFiles::FrameFiles(const ioPath& directory) : m_directory(directory) {}

FrameFiles::~FrameFiles()
{
    if (m_recordOutput >= 0)
        ::close(m_recordOutput);
}

void FrameFiles::Attach(const FrameFilesRecord& record)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (record.file.empty())
        return;
    m_record = record;
    std::set<std::string> listed;
    Core::RegularFile opened(record.file, O_RDONLY);
    if (!opened.IsOpen() && opened.IsOtherKind())
        LOG(WARNING) << "Cannot read the record of frame files " << record.file.utf8string() << ": "
                     << opened.Why();
    FILE* in = opened.IsOpen() ? ::fdopen(opened.Get(), "rb") : nullptr;
    if (in) {
        // The stream owns the descriptor from here and fclose closes it; without the release it
        // would be closed twice. If fdopen fails, opened still owns it.
        opened.Release();
        std::string line;
        for (int c = std::fgetc(in);; c = std::fgetc(in)) {
            if (c == EOF)
                break; // a line without its end was cut short
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            const std::string name = line.size() > 1 ? line.substr(1) : std::string();
            // Lines are applied in order, so "+a", "-a", "+a" leaves a listed. Names that are not
            // plain are skipped, because the names taken here are later joined to the directory
            // and unlinked. A "-" line marks the record stale, and the next Clean then shortens
            // it.
            if (IsPlainFileName(name) && line[0] == '+') {
                listed.insert(name);
            } else if (IsPlainFileName(name) && line[0] == '-') {
                listed.erase(name);
                m_recordStale = true;
            }
            line.clear();
        }
        std::fclose(in);
    }
    // Names held before the record was taken (a session read, frames written) join it.
    std::string lines;
    for (const std::string& name : m_own)
        if (listed.count(name) == 0)
            lines += "+" + name + "\n";
    // The lines just built cover claimed names still waiting for Record, which would otherwise
    // write them a second time.
    m_unrecorded.clear();
    m_own.insert(listed.begin(), listed.end());
    AppendLocked(lines);
}

bool FrameFiles::IsAttached() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_record.file.empty();
}

std::string FrameFiles::Claim(const std::string& drawn, const std::function<std::string()>& draw)
{
    std::string name = drawn;
    // Round 0 tests drawn, rounds 1 to 64 test the results of draw, and later rounds test made
    // names, whose counter gives a different one each time.
    for (int drawing = 0;; ++drawing) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Testing and claiming happen under one lock, so two threads that draw the same name
            // cannot both get it.
            if (IsFreeLocked(name)) {
                m_own.insert(name);
                m_unrecorded.push_back(name);
                return name;
            }
        }
        if (drawing == 0)
            LOG(WARNING) << "Frame file name " << QuoteName(name)
                         << " is taken or no plain file name, drawing another";
        name = drawing < MAX_DRAWS ? draw() : MadeName();
    }
}

void FrameFiles::Record()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::string lines;
    for (const std::string& name : m_unrecorded)
        lines += "+" + name + "\n";
    m_unrecorded.clear();
    AppendLocked(lines);
}

void FrameFiles::Release(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_own.count(name) == 0 || m_saved.count(name) != 0 || m_pending.count(name) != 0)
        return;
    // The "-" line follows the unlink. A crash between the two leaves a "+" line for a file that
    // is gone, which a later Clean drops quietly, since RemoveLocked takes a missing file as
    // removed.
    if (RemoveLocked(name))
        AppendLocked("-" + name + "\n");
}

void FrameFiles::KeepStored(const std::vector<std::string>& names)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::string lines;
    for (const std::string& name : names) {
        m_saved.insert(name);
        if (m_own.insert(name).second)
            lines += "+" + name + "\n";
    }
    AppendLocked(lines);
}

std::vector<std::string> FrameFiles::Missing(const std::vector<std::string>& names)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (names.empty())
        return {};
    // A new listing is taken even if an older one is held, and it stays in m_listing for the next
    // Clean.
    ListLocked();
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (m_listing->count(name) == 0)
            missing.push_back(name);
    return missing;
}

void FrameFiles::BeginSession(const std::vector<std::string>& names)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.clear();
    m_pending.insert(names.begin(), names.end());
}

void FrameFiles::CommitSession(const std::set<std::string>& live)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // After the swap the old saved names sit in m_pending and are cleared, which ends their
        // protection. With saved {a, b}, pending {b, c} and live {c}, the cleaning removes a and
        // keeps b and c. The lock ends before Clean, which takes the same non-recursive mutex.
        m_saved.swap(m_pending);
        m_pending.clear();
        m_committed = true;
    }
    Clean(live);
}

void FrameFiles::AbortSession()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.clear();
}

bool FrameFiles::WasCommitted() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_committed;
}

void FrameFiles::Clean(const std::set<std::string>& live)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Collected first, because RemoveLocked erases from m_own and would invalidate the iterator of
    // a loop over it. A name whose file cannot be removed stays in m_own and is tried again at the
    // next cleaning.
    std::vector<std::string> gone;
    for (const std::string& name : m_own)
        if (m_saved.count(name) == 0 && m_pending.count(name) == 0 && live.count(name) == 0)
            gone.push_back(name);
    for (const std::string& name : gone)
        RemoveLocked(name);
    if (!m_record.scratchPrefixes.empty()) {
        if (!m_listing)
            ListLocked();
        for (const std::string& entry : *m_listing)
            for (const std::string& prefix : m_record.scratchPrefixes)
                if (IsScratchName(entry, prefix)) {
                    std::error_code error;
                    // A scratch entry may be a whole directory, hence remove_all. An error is
                    // ignored; the entry turns up again in a later listing.
                    fs::remove_all((m_directory / entry).path(), error);
                    ++m_counts.removals;
                    break;
                }
    }
    m_listing.reset();
    if (m_recordStale)
        RewriteRecordLocked();
}

FrameFiles::Counts FrameFiles::GetCounts() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

bool FrameFiles::IsFreeLocked(const std::string& name) const
{
    if (!IsPlainFileName(name) || m_own.count(name) != 0)
        return false;
    struct stat info;
    // lstat does not follow links, so a dangling link also counts as taken. A name is free only on
    // ENOENT; a failure for another reason leaves its state unknown and counts as taken.
    return ::lstat((m_directory / name).path().c_str(), &info) != 0 && errno == ENOENT;
}

void FrameFiles::AppendLocked(const std::string& lines)
{
    if (lines.empty() || m_record.file.empty())
        return;
    // Made at the first name: a session that never writes a frame leaves no record. After a
    // failure (a directory gone for a while) it is tried again with the next names, on a line of
    // their own.
    std::string why;
    if (m_recordOutput < 0) {
        Core::RegularFile opened(m_record.file, O_WRONLY | O_APPEND | O_CREAT, 0600);
        why = opened.Why();
        m_recordOutput = opened.Release();
    }
    const bool written =
        m_recordOutput >= 0 && WriteAll(m_recordOutput, m_recordFailed ? "\n" + lines : lines);
    // Logged for the first failure of a row only; a later success clears m_recordFailed and so
    // allows the next warning.
    if (!written && !m_recordFailed)
        LOG(WARNING) << "Cannot write the record of frame files " << m_record.file.utf8string()
                     << ": " << (why.empty() ? ErrorText(errno) : why);
    if (!written && m_recordOutput >= 0) {
        ::close(m_recordOutput);
        m_recordOutput = -1;
    }
    // The names stay in memory; a record that misses some only leaves files after a crash.
    m_recordFailed = !written;
}

// A new file renamed over the record, so that a crash leaves the old one or the new one.
void FrameFiles::RewriteRecordLocked()
{
    if (m_record.file.empty())
        return;
    std::string text;
    for (const std::string& name : m_own)
        text += "+" + name + "\n";
    // The partial file lies beside the record, as rename cannot cross file systems, and its name
    // ends in the process number, the form IsScratchName accepts.
    const ioPath partial = m_record.file + (".partial-" + std::to_string(::getpid()));
    Core::RegularFile opened(partial, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    const int file = opened.Release();
    ++m_counts.recordWrites;
    const bool written = file >= 0 && WriteAll(file, text);
    if (file >= 0)
        ::close(file);
    if (!written || std::rename(partial.path().c_str(), m_record.file.path().c_str()) != 0) {
        LOG(WARNING) << "Cannot write the record of frame files " << m_record.file.utf8string()
                     << ": " << ErrorText(errno);
        ::unlink(partial.path().c_str());
        return;
    }
    // The open descriptor still refers to the file just replaced, and lines appended there would
    // be lost; closing it makes the next AppendLocked open the new record. After a failure above,
    // m_recordStale stays set and the next Clean tries again.
    m_recordStale = false;
    if (m_recordOutput >= 0)
        ::close(m_recordOutput);
    m_recordOutput = -1;
}

void FrameFiles::ListLocked()
{
    m_listing = std::make_unique<std::set<std::string>>();
    ++m_counts.listings;
    std::error_code error;
    for (fs::directory_iterator entry(m_directory.path(), error), end; !error && entry != end;
         entry.increment(error))
        m_listing->insert(entry->path().filename().string());
}

// Removes the file of one of the history's names; false (and the name kept) when it stays.
bool FrameFiles::RemoveLocked(const std::string& name)
{
    ++m_counts.removals;
    if (::unlink((m_directory / name).path().c_str()) != 0 && errno != ENOENT) {
        VLOG(20) << "Cannot remove " << (m_directory / name).utf8string() << ": "
                 << ErrorText(errno);
        return false;
    }
    m_own.erase(name);
    m_recordStale = true;
    return true;
}

} // namespace Daxen
} // namespace Kelvor
