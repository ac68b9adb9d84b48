// CoreUtil::UnpackProjectSession: turns a project archive into the last session of a session
// id, so that the engine resumes it like any session, without writing anything outside the
// temporary directory or over a file that is there already.
#pragma once

#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
#include "Applications/Daxen/Undo/FrameFiles.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/Property.h"

#include <functional>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Reads the session of an unpacked archive (its frame files already in the temporary
// directory); a failure raises and refuses the archive.
using ProjectSessionReader = std::function<void(const Core::Property& session)>;

// The archive is extracted by the safe reader into a scratch directory inside tempDir, which is
// created when missing. Its session is parsed and checked (a session tree of productId) before
// anything else moves. Then its frame files enter tempDir, each under its own name when that
// names no file there, else under a new one that frameNames draws (FrameFiles::Claim), and the
// session is made to name them so; they are entered in the session's record. read takes the
// session, and only then does the session replace sessionFile. The files that were there (other
// sessions', the host's) stay as they are, so every valid archive opens. The scratch directory is
// removed in every case.
//
// Any failure leaves tempDir and sessionFile as they were and raises: IOExceptionGrelvin
// DAXEN_ERROR_FRAME_STORAGE "Cannot create temp folder" when tempDir cannot be made, the
// reader's DaxenException for an archive it refuses, and the session tree's errors and read's for
// its session.
void UnpackProjectSession(const ioPath& archiveFile, const std::string& productId,
                          const ioPath& tempDir, const std::string& sessionId,
                          const ioPath& sessionFile, const FrameFilesRecord& record,
                          const std::function<std::string()>& frameNames,
                          const ProjectSessionReader& read,
                          const ProjectArchiveReaderSettings& limits = {});

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
