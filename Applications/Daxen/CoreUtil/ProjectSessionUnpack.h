// CoreUtil::UnpackProjectSession: turns a project archive into the last session of a session
// id, so that the engine resumes it like any session, without writing anything outside the
// temporary directory or over a file that is there already.
#pragma once

#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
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
// anything else moves. Then its frame files enter tempDir under their own names, none of which
// may exist there with other bytes (the frames of other sessions stay as they are; the same
// frames, left by an earlier opening of the same project, are taken as they are), read takes the
// session, and only then does the session replace sessionFile, in one rename. The scratch directory
// is removed in every case.
//
// Any failure leaves tempDir and sessionFile as they were and raises: IOExceptionGrelvin
// DAXEN_ERROR_FRAME_STORAGE "Cannot create temp folder" when tempDir cannot be made, the
// reader's DaxenException for an archive it refuses, the session tree's errors and read's for
// its session, and DaxenException DAXEN_ERROR_OPEN for a frame file whose name is taken.
void UnpackProjectSession(const ioPath& archiveFile, const std::string& productId,
                          const ioPath& tempDir, const std::string& sessionId,
                          const ioPath& sessionFile, const ProjectSessionReader& read,
                          const ProjectArchiveReaderSettings& limits = {});

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
