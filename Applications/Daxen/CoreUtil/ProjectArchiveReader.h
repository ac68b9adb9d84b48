// Unpacks a project archive into the temporary directory for session loading, treating the
// archive as untrusted input: only plain file names, bounded sizes, no overwriting.
#pragma once

#include "Platform/Core/Path.h"
#include "Platform/Quessa/BlobDeserializerZip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

struct ProjectArchiveReaderSettings {
    // Sum of the declared uncompressed sizes of all entries.
    std::uint64_t maxTotalBytes = std::uint64_t(8) << 30;
    std::uint64_t maxEntries = 4096;
};

class ProjectArchiveReader {
public:
    explicit ProjectArchiveReader(const ProjectArchiveReaderSettings& settings = {});

    // Opens the archive with the password derived from productId and extracts it into
    // tempDir, which is created when missing: the entry "Session" becomes the session file
    // "<sessionId>.json", every other entry a file of its own name. Returns the files written,
    // in archive order.
    //
    // The whole archive is refused, and nothing is left of what was written, when an entry
    // name is not a safe plain file name, when two entries (or an entry and the session file)
    // would share a file name, when "Session" is missing, when a limit is passed, when a file
    // of that name exists already, or when the archive cannot be read (wrong product
    // included). Raises DaxenException: DAXEN_ERROR_OPEN for the archive and its contents,
    // DAXEN_ERROR_FRAME_STORAGE when the temporary directory cannot be written.
    std::vector<ioPath> Extract(const ioPath& archiveFile, const std::string& productId,
                                const ioPath& tempDir, const std::string& sessionId) const;
    // The same over an archive that is already open.
    std::vector<ioPath> Extract(const Quessa::BlobDeserializerZip& archive, const ioPath& tempDir,
                                const std::string& sessionId) const;

private:
    ProjectArchiveReaderSettings m_settings;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
