// A program run as a process of its own (the session editor of tests/Processes), its standard
// output read line by line with a deadline, its standard error appended to a log file. Killed
// with SIGKILL and waited for when it goes.
#pragma once

#include "Platform/Core/Path.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

extern char** environ;

namespace Kelvor {
namespace Testing {

class SessionEditorProcess {
public:
    SessionEditorProcess(const std::vector<std::string>& arguments, const ioPath& log)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, log.path().c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<std::string> copies = arguments;
        std::vector<char*> argv;
        for (std::string& argument : copies)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_output = ends[0];
    }
    SessionEditorProcess(const SessionEditorProcess&) = delete;
    SessionEditorProcess& operator=(const SessionEditorProcess&) = delete;
    ~SessionEditorProcess()
    {
        Kill();
        if (m_output >= 0)
            ::close(m_output);
    }

    bool Started() const { return m_pid > 0; }

    // The next whole line; false at the end of the output or after the deadline.
    bool ReadLine(std::string& line, std::chrono::milliseconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            const std::size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (m_output < 0)
                return false;
            // At least one look, so that a deadline of 0 still takes what is there.
            pollfd wait{m_output, POLLIN, 0};
            const int ready =
                ::poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (ready <= 0 && left.count() <= 0)
                return false;
            if (ready <= 0)
                continue;
            char bytes[512];
            const ssize_t got = ::read(m_output, bytes, sizeof(bytes));
            if (got <= 0)
                return false;
            m_buffer.append(bytes, static_cast<std::size_t>(got));
        }
    }

    // Waits for the process to end by itself: its exit status, or -1 when a signal ended it.
    int Wait()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
};

} // namespace Testing
} // namespace Kelvor
