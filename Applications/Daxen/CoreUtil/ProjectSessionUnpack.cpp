#include "Applications/Daxen/CoreUtil/ProjectSessionUnpack.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/ScopedFunctionCall.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glog/logging.h>
#include <system_error>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

namespace fs = std::filesystem;

// A directory name inside tempDir that no other unpacking picks.
ioPath ScratchDirectory(const ioPath& tempDir, const std::string& sessionId)
{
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

// Whether the files at a and b hold the same bytes.
bool SameContents(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    const auto size = fs::file_size(a, error);
    if (error || fs::file_size(b, error) != size || error)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> one(1 << 16);
    std::vector<char> two(one.size());
    while (first && second) {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(two.data(), static_cast<std::streamsize>(two.size()));
        if (first.gcount() != second.gcount() ||
            !std::equal(one.begin(), one.begin() + first.gcount(), two.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

// Gives the file at source a second name target, which must not exist; a hard link where the
// file system has them, else a copy that refuses an existing target just the same. A target
// holding the same bytes already is left as it is (the same project opened again) and answers
// false; a placed one answers true.
bool AddName(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::create_hard_link(source, target, error);
    if (error && error != std::errc::file_exists) {
        error.clear();
        fs::copy_file(source, target, fs::copy_options::none, error);
    }
    if (error == std::errc::file_exists && SameContents(source, target))
        return false;
    if (error == std::errc::file_exists)
        DAXEN_THROW(DaxenException(DAXEN_ERROR_OPEN, "project archive: the temporary directory "
                                                     "holds a file " +
                                                         target.filename().string() + " already"));
    if (error)
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_FRAME_STORAGE, "cannot place " +
                                                                      target.filename().string() +
                                                                      ": " + error.message()));
    return true;
}

} // namespace

void UnpackProjectSession(const ioPath& archiveFile, const std::string& productId,
                          const ioPath& tempDir, const std::string& sessionId,
                          const ioPath& sessionFile, const ProjectSessionReader& read,
                          const ProjectArchiveReaderSettings& limits)
{
    std::error_code error;
    fs::create_directories(tempDir.path(), error);
    if (error || !fs::is_directory(tempDir.path()))
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_FRAME_STORAGE, "Cannot create temp folder"));

    const ioPath scratch = ScratchDirectory(tempDir, sessionId);
    const Core::ScopedFunctionCall removeScratch([&scratch] {
        std::error_code ignored;
        fs::remove_all(scratch.path(), ignored);
    });
    const std::vector<ioPath> files =
        ProjectArchiveReader(limits).Extract(archiveFile, productId, scratch, sessionId);
    const ioPath scratchSession = scratch / (sessionId + Settings::SAVE_PROPERTY_EXTENTION);
    const Core::Property session = ReadPropertyFile(scratchSession);
    CheckSession(session, productId);

    std::vector<fs::path> placed;
    try {
        for (const ioPath& file : files) {
            if (file == scratchSession)
                continue;
            const fs::path target = tempDir.path() / file.path().filename();
            if (AddName(file.path(), target))
                placed.push_back(target);
        }
        read(session);
        if (std::rename(scratchSession.path().c_str(), sessionFile.path().c_str()) != 0)
            DAXEN_THROW(
                IOExceptionGrelvin(DAXEN_ERROR_FRAME_STORAGE,
                                   "cannot replace the session file " + sessionFile.utf8string()));
    } catch (...) {
        for (const fs::path& target : placed) {
            std::error_code ignored;
            fs::remove(target, ignored);
        }
        throw;
    }
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
