// Running one test as an unprivileged user. Root passes every permission check, so a test of
// what a directory or file that cannot be written does would only skip where the suite runs as
// root (CI does). Such a test calls RunAgainAsNobody when it finds itself root: the test
// runs again, alone, in a new process of the same binary (started with exec, so no thread of the
// suite is copied), which drops to the user "nobody" before main and reports through its exit
// status.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace Kelvor {
namespace Testing {

inline const char* const AS_NOBODY_VARIABLE = "DAXEN_TEST_AS_NOBODY";

// In a process started by RunCurrentTestAsNobody: root becomes nobody, before anything runs.
inline bool DropRootWhenAsked()
{
    if (std::getenv(AS_NOBODY_VARIABLE) == nullptr || ::geteuid() != 0)
        return false;
    const passwd* user = ::getpwnam("nobody");
    const uid_t uid = user ? user->pw_uid : 65534;
    const gid_t gid = user ? user->pw_gid : 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
        std::perror("cannot become nobody");
        std::_Exit(3);
    }
    // A process that changed its user may not be examined by its own threads otherwise, and the
    // leak check of the sanitizer builds does that at exit.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}

inline const bool g_droppedRoot = DropRootWhenAsked();

// Runs the current test in a new process of this binary as nobody; its exit status (0 when
// the test passed), with its output in output. A directory that nobody can write temporary
// files to makes it answer -1 with the reason in output.
inline int RunCurrentTestAsNobody(std::string& output)
{
    struct stat tmp;
    if (::stat("/tmp", &tmp) != 0 || (tmp.st_mode & 01777) != 01777) {
        output = "/tmp is not a directory every user may write to";
        return -1;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) {
        output = "cannot find this binary";
        return -1;
    }
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "TMPDIR=", 7) != 0 && std::strncmp(*entry, "GTEST_", 6) != 0)
            variables.emplace_back(*entry);
    variables.push_back(std::string(AS_NOBODY_VARIABLE) + "=1");
    variables.push_back("TMPDIR=/tmp");
    std::vector<char*> env;
    for (std::string& variable : variables)
        env.push_back(&variable[0]);
    env.push_back(nullptr);
    std::string arguments[] = {self, filter};
    char* argv[] = {&arguments[0][0], &arguments[1][0], nullptr};

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        output = "cannot make a pipe";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        output = std::string("cannot start the test: ") + std::strerror(spawned);
        return -1;
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof(buffer))) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Runs the current test again as nobody and takes its outcome: a pass or failure, or a skip when
// it cannot be run so. A test of permissions begins with
// `if (::geteuid() == 0) return RunAgainAsNobody();`.
inline void RunAgainAsNobody()
{
    std::string output;
    const int status = RunCurrentTestAsNobody(output);
    if (status == -1)
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace Testing
} // namespace Kelvor
