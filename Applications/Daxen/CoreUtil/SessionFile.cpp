#include "Applications/Daxen/CoreUtil/SessionFile.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/PropertySerializer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

[[noreturn]] void Fail(DaxenError code, const ioPath& path, const std::string& what)
{
    DAXEN_THROW(IOExceptionGrelvin(code, "cannot write " + path.utf8string() + ": " + what));
}

std::string ErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

// A name beside target that no other writer picks: this process and a count.
ioPath PartialFile(const ioPath& target)
{
    static std::atomic<unsigned long> s_count{0};
    return target + (".partial-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
}

// Writes all size bytes of data to the new file partial and flushes it to the disk.
void WriteNewFile(const ioPath& partial, const ioPath& target, const unsigned char* data,
                  std::uint64_t size)
{
    const int file =
        ::open(partial.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0)
        Fail(DAXEN_ERROR_SAVE_IO, target, ErrorText(errno));
    std::uint64_t done = 0;
    int errorNumber = 0;
    while (done < size) {
        // One write call takes at most 1 GiB, so the count fits every platform's ssize_t.
        const std::uint64_t chunk = std::min<std::uint64_t>(size - done, std::uint64_t(1) << 30);
        const ssize_t written = ::write(file, data + done, static_cast<std::size_t>(chunk));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            errorNumber = written < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::uint64_t>(written);
    }
    const bool flushed = done == size && ::fsync(file) == 0;
    const int flushError = flushed ? 0 : errno;
    if (::close(file) != 0 && flushed)
        Fail(DAXEN_ERROR_SAVE_IO, target, ErrorText(errno));
    if (done != size)
        Fail(DAXEN_ERROR_SAVE_SHORT_WRITE, target,
             std::to_string(done) + " of " + std::to_string(size) + " bytes written" +
                 (errorNumber != 0 ? " (" + ErrorText(errorNumber) + ")" : std::string()));
    if (!flushed)
        Fail(DAXEN_ERROR_SAVE_IO, target, ErrorText(flushError));
}

} // namespace

bool IsUsableSessionId(const std::string& sessionId)
{
    return ProjectArchiveReader::IsPlainFileName(sessionId) &&
           sessionId.find("..") == std::string::npos;
}

ioPath SessionFilePath(const ioPath& tempDir, const std::string& sessionId)
{
    if (tempDir.empty() || !IsUsableSessionId(sessionId))
        return ioPath();
    return tempDir + (sessionId + Settings::SAVE_PROPERTY_EXTENTION);
}

FrameFilesRecord SessionFramesRecord(const ioPath& tempDir, const std::string& sessionId)
{
    if (SessionFilePath(tempDir, sessionId).empty())
        return FrameFilesRecord();
    const std::string sessionName = sessionId + Settings::SAVE_PROPERTY_EXTENTION;
    const std::string recordName = sessionId + ".frames";
    return FrameFilesRecord{
        tempDir + recordName,
        {sessionName + ".partial-", recordName + ".partial-", ".unpack-" + sessionId + "-"}};
}

ioPath SetSessionAside(const ioPath& sessionFile, const ioPath& recordFile)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), ".unresumable-%Y%m%d-%H%M%S", &local);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string suffix =
            attempt == 1 ? std::string(stamp) : stamp + ("-" + std::to_string(attempt));
        const ioPath aside = sessionFile + suffix;
        const ioPath recordAside = recordFile + suffix;
        if (aside.exists() || recordAside.exists())
            continue;
        // The record first: a session set aside must not leave its frames to the next cleaning.
        if (recordFile.exists() &&
            std::rename(recordFile.path().c_str(), recordAside.path().c_str()) != 0)
            return ioPath();
        if (std::rename(sessionFile.path().c_str(), aside.path().c_str()) != 0)
            return ioPath();
        return aside;
    }
    return ioPath();
}

void WriteFileReplacing(const ioPath& path, const std::string& text)
{
    WriteFileReplacing(path, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void WriteFileReplacing(const ioPath& path, const unsigned char* data, std::uint64_t size)
{
    const ioPath partial = PartialFile(path);
    try {
        WriteNewFile(partial, path, data, size);
        if (std::rename(partial.path().c_str(), path.path().c_str()) != 0)
            Fail(DAXEN_ERROR_SAVE_IO, path, ErrorText(errno));
    } catch (...) {
        partial.remove();
        throw;
    }
}

Core::Property ReadPropertyFile(const ioPath& path)
{
    Core::Property tree;
    Core::PropertySerializer::Deserialize(tree, Core::DataInputFile::Create(path), true);
    return tree;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
