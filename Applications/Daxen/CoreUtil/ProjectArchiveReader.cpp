/*
 * Unpacks a password-protected zip archive in two passes: the first checks the entry list and
 * fixes the output names, the second writes the files. Extract has Plan turn the entries into
 * indexes and file names, then TargetDirectory creates the files one by one while the archive
 * fills them through a DescriptorOutput. Refusals in the first pass come before the directory is
 * touched. A failure in the second removes the files made so far, and RethrowAsDaxen gives it an
 * error code.
 */
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Quessa/SaltPassword.h"
#include "Platform/Quessa/ScopedPassword.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <glog/logging.h>
#include <set>
#include <system_error>
#include <unistd.h>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

[[noreturn]] void Refuse(DaxenError code, const std::string& text)
{
    DAXEN_THROW(DaxenException(code, "project archive: " + text));
}

// Entry names come from outside; messages show control and non-ASCII bytes escaped.
std::string Printable(const std::string& name)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text = "'";
    for (const char c : name) {
        // Plain char may be signed, and a negative value would index before DIGITS. Byte 0xE9
        // gives digits 14 and 9, so it prints as \xe9.
        const auto byte = static_cast<unsigned char>(c);
        // Backslash and quote are escaped too, so a name cannot imitate an escape or end the
        // quoted text early.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '\'') {
            text += c;
            continue;
        }
        text += "\\x";
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0F];
    }
    return text + "'";
}

// File systems that ignore case would map "A" and "a" to one file; treat them as one name.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    // Only ASCII letters are folded; other bytes, such as those of UTF-8 sequences, must match
    // exactly to count as the same name.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// One file to write: index is the archive's own number for the entry, handed back to it for
// extraction, and fileName is the output name, which differs from the entry name for the session.
struct PlannedFile {
    std::uint64_t index;
    std::string fileName;
};

// Decides every file before anything is written, so that a refused archive usually leaves
// nothing behind at all.
std::vector<PlannedFile> Plan(const Quessa::BlobDeserializerZip& archive,
                              const std::string& sessionFile,
                              const ProjectArchiveReaderSettings& settings)
{
    const std::vector<Quessa::ZipEntryInfo>& entries = archive.GetEntries();
    // Checked before the loop, so the limit also bounds the plan and the set of names. With the
    // default, 4096 entries pass and 4097 are refused.
    if (entries.size() > settings.maxEntries)
        Refuse(DAXEN_ERROR_OPEN, std::to_string(entries.size()) + " entries, more than " +
                                     std::to_string(settings.maxEntries));
    std::vector<PlannedFile> plan;
    std::set<std::string> taken;
    std::uint64_t totalBytes = 0;
    bool hasSession = false;
    for (const Quessa::ZipEntryInfo& entry : entries) {
        const bool isSession = entry.name == Settings::SESSION;
        if (!isSession && !IsPlainFileName(entry.name))
            Refuse(DAXEN_ERROR_OPEN,
                   "entry " + Printable(entry.name) + " is not a plain file name");
        // The set below would also catch this clash when the session entry is present, but here
        // the message names the cause, whichever entry comes first. For session id "ab", an entry
        // "AB.json" is refused.
        if (!isSession && Folded(entry.name) == Folded(sessionFile))
            Refuse(DAXEN_ERROR_OPEN, "entry " + Printable(entry.name) + " names the session file");
        const std::string fileName = isSession ? sessionFile : entry.name;
        // Compares output names, not entry names, so a second session entry is caught here as
        // well.
        if (!taken.insert(Folded(fileName)).second)
            Refuse(DAXEN_ERROR_OPEN, "entry " + Printable(entry.name) + " appears twice");
        // totalBytes never exceeds the limit, so the subtraction cannot wrap, whereas adding a
        // huge declared size first could. With a limit of 100 and 60 counted, 40 more bytes pass
        // and 41 are refused.
        if (entry.size > settings.maxTotalBytes - totalBytes)
            Refuse(DAXEN_ERROR_OPEN,
                   "entries hold more than " + std::to_string(settings.maxTotalBytes) + " bytes");
        totalBytes += entry.size;
        hasSession = hasSession || isSession;
        plan.push_back({entry.index, fileName});
    }
    // An archive with no entries ends here too.
    if (!hasSession)
        Refuse(DAXEN_ERROR_OPEN, "no entry " + Printable(Settings::SESSION));
    return plan;
}

[[noreturn]] void ThrowSystem(const std::string& what, int errorNumber)
{
    BOOST_THROW_EXCEPTION(
        AddStack(Core::IOException(what + ": " + std::generic_category().message(errorNumber))));
}

// Writes to a descriptor it does not own; TargetDirectory::Write opens and closes it.
class DescriptorOutput : public Core::IDataOutput, public RefCountImpl {
public:
    explicit DescriptorOutput(int descriptor) : m_descriptor(descriptor) {}

    std::size_t Write(const void* data, std::size_t size) override
    {
        std::size_t done = 0;
        // write may take only part of the data: of 10 bytes it may accept 4, and the next turn
        // offers the other 6 from offset 4. An interrupted call is repeated, while any other error
        // or a zero result ends the loop, so a result below size tells the caller of the failure.
        while (done < size) {
            const ssize_t written =
                ::write(m_descriptor, static_cast<const char*>(data) + done, size - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        return done;
    }

private:
    const int m_descriptor;
};

// The temporary directory, opened once; files are created relative to it only, so a plain
// name cannot reach anywhere else. Remembers what it created for the cleanup.
class TargetDirectory {
public:
    explicit TargetDirectory(const ioPath& path) : m_path(path)
    {
        std::error_code error;
        // False when the directory already stood, and then RemoveAll leaves it in place.
        m_created = std::filesystem::create_directories(path.path(), error);
        if (error)
            ThrowSystem("cannot create " + Printable(path.utf8string()), error.value());
        m_descriptor = ::open(path.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_descriptor < 0) {
            // Saved first because RemoveAll may change errno. The cleanup is called by hand, since
            // no destructor runs for an object whose constructor throws.
            const int openError = errno;
            RemoveAll();
            ThrowSystem("cannot open " + Printable(path.utf8string()), openError);
        }
    }
    TargetDirectory(const TargetDirectory&) = delete;
    TargetDirectory& operator=(const TargetDirectory&) = delete;
    // Only closes the directory. The files stay, so a failed extraction must call RemoveAll
    // itself.
    ~TargetDirectory()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    template <class Fill>
    void Write(const std::string& fileName, Fill&& fill)
    {
        // O_EXCL refuses any existing name, a symbolic link included; O_NOFOLLOW makes that
        // explicit.
        const int file = ::openat(m_descriptor, fileName.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0)
            ThrowSystem("cannot create " + Printable(fileName), errno);
        // Recorded only once the file is created, so cleanup never deletes one that was there
        // before, and before it is filled, so a half-written file is removed too.
        m_files.push_back(fileName);
        try {
            const SP<Core::IDataOutput> output = MakeSP<DescriptorOutput>(file);
            fill(*output);
        } catch (...) {
            ::close(file);
            throw;
        }
        // A write error may show only at close, so the result counts here. After a failed fill it
        // is ignored, as the first exception tells more.
        if (::close(file) != 0)
            ThrowSystem("cannot write " + Printable(fileName), errno);
    }

    std::vector<ioPath> Files() const
    {
        std::vector<ioPath> files;
        for (const std::string& name : m_files)
            files.push_back(m_path / name);
        return files;
    }

    // Removes what this extraction wrote, and the directory when it made it; never throws.
    void RemoveAll() noexcept
    {
        // A file that cannot be removed is logged and the loop goes on with the rest.
        for (const std::string& name : m_files)
            if (::unlinkat(m_descriptor, name.c_str(), 0) != 0)
                VLOG(20) << "Cannot remove " << Printable(name);
        m_files.clear();
        std::error_code ignored;
        // Comes after the files because remove deletes only an empty directory; one that holds
        // anything else stays.
        if (m_created)
            std::filesystem::remove(m_path.path(), ignored);
    }

private:
    const ioPath m_path;
    int m_descriptor = -1;
    bool m_created = false;
    std::vector<std::string> m_files;
};

// Inside a catch: turns the failure into the engine's exception with a code.
[[noreturn]] void RethrowAsDaxen()
{
    // Throws the current exception again to sort it by type, so it must be called while one is
    // being handled. The first matching handler wins, and an exception not derived from
    // std::exception passes through unchanged.
    try {
        throw;
    } catch (const DaxenException&) {
        throw;
    } catch (const Quessa::ZipWrongPasswordException&) {
        Refuse(DAXEN_ERROR_OPEN, "the product's password does not open it");
    } catch (const Quessa::ZipException& error) {
        Refuse(DAXEN_ERROR_OPEN, DescriptionOf(error));
    } catch (const Core::IOException& error) {
        // Only the temporary directory's files are written here.
        Refuse(DAXEN_ERROR_FRAME_STORAGE, DescriptionOf(error));
    } catch (const std::exception& error) {
        Refuse(DAXEN_ERROR_OPEN, DescriptionOf(error));
    }
}

} // namespace

ProjectArchiveReader::ProjectArchiveReader(const ProjectArchiveReaderSettings& settings)
    : m_settings(settings)
{
}

std::vector<ioPath> ProjectArchiveReader::Extract(const ioPath& archiveFile,
                                                  const std::string& productId,
                                                  const ioPath& tempDir,
                                                  const std::string& sessionId) const
{
    SP<Quessa::BlobDeserializerZip> archive;
    try {
        // The password object lives only to the end of this block, so it is gone before extraction
        // begins.
        const Quessa::ScopedPassword password(Quessa::SaltPassword(productId));
        archive = Quessa::BlobDeserializerZip::Create(archiveFile, password.Get());
    } catch (...) {
        RethrowAsDaxen();
    }
    return Extract(*archive, tempDir, sessionId);
}

std::vector<ioPath> ProjectArchiveReader::Extract(const Quessa::BlobDeserializerZip& archive,
                                                  const ioPath& tempDir,
                                                  const std::string& sessionId) const
{
    // The id becomes part of a file name, so it meets the same rule as an entry name. This check
    // and Plan stand outside the try block, as they raise DaxenException themselves and have
    // nothing to clean up.
    if (!IsPlainFileName(sessionId))
        Refuse(DAXEN_ERROR_OPEN,
               "session id " + Printable(sessionId) + " is not a plain file name");
    const std::string sessionFile = sessionId + Settings::SAVE_PROPERTY_EXTENTION;
    const std::vector<PlannedFile> plan = Plan(archive, sessionFile, m_settings);
    std::unique_ptr<TargetDirectory> directory;
    try {
        directory = std::make_unique<TargetDirectory>(tempDir);
        for (const PlannedFile& file : plan)
            directory->Write(file.fileName, [&](Core::IDataOutput& output) {
                archive.Extract(file.index, output);
            });
    } catch (...) {
        // Null when the constructor itself failed, which has then done its own cleanup.
        if (directory)
            directory->RemoveAll();
        RethrowAsDaxen();
    }
    return directory->Files();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
