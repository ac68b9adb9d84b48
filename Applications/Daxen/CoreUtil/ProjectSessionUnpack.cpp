/*
 * Extracts a project archive into a scratch directory, checks its session tree, and only then
 * touches tempDir. Frame files get names through FrameFiles and are linked into place, and the
 * tree is edited where a name had to change. The caller's reader sees the edited tree before the
 * names are attached to the record. The session file is replaced last, so an earlier failure
 * leaves the old session standing.
 */
#include "Applications/Daxen/CoreUtil/ProjectSessionUnpack.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Core/ScopedFunctionCall.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <glog/logging.h>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

namespace fs = std::filesystem;

// A directory name inside tempDir that no other unpacking picks.
ioPath ScratchDirectory(const ioPath& tempDir, const std::string& sessionId)
{
    // The process id separates programs that share tempDir, and the atomic counter separates calls
    // within one process. The first call in process 42 for session s yields .unpack-s-42-1.
    static std::atomic<unsigned long> s_count{0};
    return tempDir / (".unpack-" + sessionId + "-" + std::to_string(::getpid()) + "-" +
                      std::to_string(++s_count));
}

// The checks that need no history: a session tree of this product.
void CheckSession(const Core::Property& root, const std::string& productId)
{
    if (root.GetClassName() != SERIALIZABLE_NAME_DAXEN)
        DAXEN_THROW(DaxenException("Cannot load last session info"));
    const SP<const Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(root);
    if (serializer->ReadString(Settings::PRODUCT_ID, productId) != productId)
        DAXEN_THROW(DaxenException("Cannot load another product session"));
}

// Gives the file at source the new name target, which no file has: a hard link where the file
// system has them, else a copy that refuses an existing target just the same.
void AddName(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::create_hard_link(source, target, error);
    // An existing target is not retried as a copy, because the copy would refuse it too; the error
    // stays set and raises below.
    if (error && error != std::errc::file_exists) {
        error.clear();
        fs::copy_file(source, target, fs::copy_options::none, error);
    }
    if (error)
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_FRAME_STORAGE, "cannot place " +
                                                                      target.filename().string() +
                                                                      ": " + error.message()));
}

} // namespace

void UnpackProjectSession(const ioPath& archiveFile, const std::string& productId,
                          const ioPath& tempDir, const std::string& sessionId,
                          const ioPath& sessionFile, const FrameFilesRecord& record,
                          const std::function<std::string()>& frameNames,
                          const ProjectSessionReader& read,
                          const ProjectArchiveReaderSettings& limits)
{
    std::error_code error;
    fs::create_directories(tempDir.path(), error);
    if (error || !fs::is_directory(tempDir.path()))
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_FRAME_STORAGE, "Cannot create temp folder"));

    const ioPath scratch = ScratchDirectory(tempDir, sessionId);
    // Set up before Extract, so a half-extracted archive is removed as well. The error_code
    // overload keeps a failed removal from throwing while another exception unwinds.
    const Core::ScopedFunctionCall removeScratch([&scratch] {
        std::error_code ignored;
        fs::remove_all(scratch.path(), ignored);
    });
    const std::vector<ioPath> files =
        ProjectArchiveReader(limits).Extract(archiveFile, productId, scratch, sessionId);
    const ioPath scratchSession = scratch / (sessionId + Settings::SAVE_PROPERTY_EXTENTION);
    Core::Property session = ReadPropertyFile(scratchSession);
    CheckSession(session, productId);

    // The names enter the session's record once the session reads, before it takes its place.
    FrameFiles names(tempDir);
    // Calling an empty std::function would throw std::bad_function_call, so a missing frameNames
    // is replaced by a drawer that returns an empty name.
    const std::function<std::string()> draw =
        frameNames ? frameNames : [] { return std::string(); };
    std::vector<std::pair<ioPath, std::string>> entries;
    // Holds just the entries whose name changed: if a is taken and b is claimed instead, it maps a
    // to b.
    std::map<std::string, std::string> renamed;
    for (const ioPath& file : files) {
        if (file == scratchSession)
            continue;
        const std::string entry = file.path().filename().string();
        const std::string name = names.Claim(entry, draw);
        if (name != entry)
            renamed[entry] = name;
        entries.emplace_back(file, name);
    }

    // Counts the entries already linked. If the third of five fails, placed is 2 and the catch
    // block releases the first two names; the failed name is left out, since a file of that name
    // may belong to someone else.
    std::size_t placed = 0;
    try {
        for (const auto& entry : entries) {
            AddName(entry.first.path(), (tempDir / entry.second).path());
            ++placed;
        }
        if (!renamed.empty()) {
            LOG(INFO) << renamed.size() << " frame files of the project take new names";
            // SetString edits session through pointers into its tree. Each pointer is looked up
            // once, so with a to b and b to c, a stored a becomes b and is not carried on to c.
            if (Core::Property* undo = session.Find(Settings::UNDO))
                for (Core::Property* stored : IDaxenUndo::StoredFrameFileNames(*undo)) {
                    const auto match = renamed.find(stored->GetString());
                    if (match != renamed.end())
                        stored->SetString(match->second);
                }
        }
        read(session);
        names.Attach(record);
        // Without renames the extracted text still matches the tree and can be moved into place,
        // which needs sessionFile on the same file system as tempDir. After renames the edited
        // tree exists only in memory and must be written out.
        if (renamed.empty()) {
            if (std::rename(scratchSession.path().c_str(), sessionFile.path().c_str()) != 0)
                DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_FRAME_STORAGE,
                                               "cannot replace the session file " +
                                                   sessionFile.utf8string()));
        } else {
            WriteFileReplacing(sessionFile, Core::PropertySerializer::ToText(session, true));
        }
    } catch (...) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (i < placed)
                names.Release(entries[i].second);
        throw;
    }
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
