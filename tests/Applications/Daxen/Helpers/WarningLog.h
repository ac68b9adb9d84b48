// Collects the WARNING lines that one source file logs while it is alive.
#pragma once

#include <glog/logging.h>

#include <mutex>
#include <string>
#include <vector>

namespace DaxenTest {

// The object is itself the sink and glog keeps its address, so it must stay in place for as long
// as it is registered.
class WarningLog : public google::LogSink {
public:
    explicit WarningLog(std::string sourceFile) : m_sourceFile(std::move(sourceFile))
    {
        // Registered last, when the members that send uses have been built.
        google::AddLogSink(this);
    }
    // Deregistered before the members go, so that no later message reaches a dead sink.
    ~WarningLog() override { google::RemoveLogSink(this); }
    // A copy would not be registered, yet its destructor would deregister.
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    // May run on whichever thread logs, hence the lock around m_lines.
    void send(google::LogSeverity severity, const char*, const char* baseFilename, int,
              const google::LogMessageTime&, const char* message, size_t length) override
    {
        // Compares the text of the base name, without directories, so the constructor needs a name
        // such as "File.cpp".
        if (severity != google::GLOG_WARNING || m_sourceFile != baseFilename)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The length is passed on because the message need not end in a null character.
        m_lines.emplace_back(message, length);
    }

    std::vector<std::string> Lines() const
    {
        // Returns a copy made under the lock, so the caller can read it while logging goes on.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    const std::string m_sourceFile;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace DaxenTest
