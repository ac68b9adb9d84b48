// Capturing what a component logs, whatever level the test run logs at: while a capture lives,
// INFO and the verbose level it asks for are switched on, and both are restored afterwards.
#pragma once

#include <glog/logging.h>

#include <mutex>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {

class LogCapture : public google::LogSink {
public:
    // Every severity, when onlySeverity is ANY_SEVERITY.
    static constexpr int ANY_SEVERITY = -1;

    // Keeps the lines logged from a file named sourceFile (its base name), or from every file
    // when it is empty, of onlySeverity alone unless that is ANY_SEVERITY.
    explicit LogCapture(std::string sourceFile = std::string(), int onlySeverity = ANY_SEVERITY,
                        int verbosity = 30)
        : m_sourceFile(std::move(sourceFile)), m_onlySeverity(onlySeverity), m_verbosity(FLAGS_v),
          m_minLevel(FLAGS_minloglevel)
    {
        FLAGS_v = verbosity;
        FLAGS_minloglevel = google::GLOG_INFO;
        google::AddLogSink(this);
    }
    ~LogCapture() override
    {
        google::RemoveLogSink(this);
        FLAGS_minloglevel = m_minLevel;
        FLAGS_v = m_verbosity;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void send(google::LogSeverity severity, const char*, const char* baseFilename, int,
              const google::LogMessageTime&, const char* message, size_t length) override
    {
        if (!m_sourceFile.empty() && m_sourceFile != baseFilename)
            return;
        if (m_onlySeverity != ANY_SEVERITY && severity != m_onlySeverity)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(message, length);
    }

    std::vector<std::string> Lines() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    const std::string m_sourceFile;
    const int m_onlySeverity;
    const int m_verbosity;
    const int m_minLevel;
    mutable std::mutex m_mutex; // guards m_lines
    std::vector<std::string> m_lines;
};

// The WARNING lines of one source file.
class WarningLog : public LogCapture {
public:
    explicit WarningLog(std::string sourceFile)
        : LogCapture(std::move(sourceFile), google::GLOG_WARNING)
    {
    }
};

} // namespace Testing
} // namespace Kelvor
