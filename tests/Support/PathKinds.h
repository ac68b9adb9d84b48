// Paths that are no regular file, for tests of whatever opens files by name: each kind with the
// way to make it at a path and the words that say what it is.
#pragma once

#include "Platform/Core/Path.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace Kelvor {
namespace Testing {

struct PathKindCase {
    const char* name;
    // Makes the kind at path; false when this machine cannot.
    std::function<bool(const ioPath& path)> make;
    // What an error says the path is.
    const char* words;
};

// A FIFO, a directory, a device (through a link, which is followed), a socket and a loop of
// symbolic links.
inline const std::vector<PathKindCase>& NotRegularFileKinds()
{
    static const std::vector<PathKindCase> kinds = {
        {"FIFO", [](const ioPath& path) { return ::mkfifo(path.path().c_str(), 0600) == 0; },
         "it is a FIFO, not a regular file"},
        {"directory",
         [](const ioPath& path) {
             std::error_code error;
             return std::filesystem::create_directory(path.path(), error);
         },
         "it is a directory, not a regular file"},
        {"device",
         [](const ioPath& path) {
             std::error_code error;
             std::filesystem::create_symlink("/dev/null", path.path(), error);
             return !error;
         },
         "it is a character device, not a regular file"},
        {"socket",
         [](const ioPath& path) {
             sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             const std::string text = path.path().string();
             if (text.size() >= sizeof(address.sun_path))
                 return false;
             std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
             const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // The socket's file stays once the socket is closed.
             const bool bound =
                 socket >= 0 &&
                 ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
             if (socket >= 0)
                 ::close(socket);
             return bound;
         },
         "it is a socket, not a regular file"},
        {"loop of links",
         [](const ioPath& path) {
             std::error_code error;
             std::filesystem::create_symlink(path.path().filename(), path.path(), error);
             return !error;
         },
         "it is a loop of symbolic links"},
    };
    return kinds;
}

} // namespace Testing
} // namespace Kelvor
