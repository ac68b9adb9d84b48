#include "Platform/Core/Files.h"

#include <glog/logging.h>
#include <system_error>

namespace Kelvor {
namespace Core {

namespace {

// symlink_status, so that a link is judged by itself and never followed into its target.
std::filesystem::file_status StatusOf(const ioPath& path, std::error_code& error)
{
    return std::filesystem::symlink_status(path.path(), error);
}

} // namespace

bool RemoveFile(const ioPath& path)
{
    std::error_code error;
    const auto status = StatusOf(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (error || status.type() == std::filesystem::file_type::directory)
        return false;
    std::filesystem::remove(path.path(), error);
    if (error) {
        LOG(WARNING) << "cannot remove file " << path << ": " << error.message();
        return false;
    }
    return true;
}

bool RemoveDir(const ioPath& path)
{
    std::error_code error;
    const auto status = StatusOf(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (error || status.type() != std::filesystem::file_type::directory)
        return false;
    std::filesystem::remove_all(path.path(), error);
    if (error) {
        LOG(WARNING) << "cannot remove directory " << path << ": " << error.message();
        return false;
    }
    return true;
}

} // namespace Core
} // namespace Kelvor
