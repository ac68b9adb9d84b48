// A call that may hang, run with a deadline: the test fails instead of hanging the suite.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace Kelvor {
namespace Testing {

// Runs call on a thread of its own and waits for it up to deadline. A call still running then
// is a hang: the failure is printed and the process ends at once, since a thread stuck inside
// the engine can be neither joined nor left behind over the test's objects. Each test runs in a
// process of its own, so only the hung test fails.
template <class Call>
void FinishesWithin(const char* what, Call call,
                    std::chrono::seconds deadline = std::chrono::seconds(20))
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread runner([done, &call] {
        try {
            call();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    if (finished.wait_for(deadline) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not finish within %lld s (a hang)\n", what,
                     static_cast<long long>(deadline.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    runner.join();
    finished.get();
}

} // namespace Testing
} // namespace Kelvor
