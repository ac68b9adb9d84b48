// Removing files and directory trees for cleanup code, which must not throw.
#pragma once

#include "Platform/Core/Path.h"

namespace Kelvor {
namespace Core {

// True when no file is left at path: a missing file counts as removed. A directory is not a
// file and is left alone (false).
bool RemoveFile(const ioPath& path);

// Removes the directory and everything below it; true when nothing is left at path. A path
// that is not a directory is left alone (false).
bool RemoveDir(const ioPath& path);

} // namespace Core
} // namespace Kelvor
