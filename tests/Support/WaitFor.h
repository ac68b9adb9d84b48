// Waiting in tests for what a worker thread does, with a deadline instead of a fixed sleep.
#pragma once

#include <chrono>
#include <thread>

namespace Kelvor {
namespace Testing {

// Polls predicate every millisecond; false when it still fails after the deadline.
template <class Predicate>
bool WaitFor(Predicate predicate, std::chrono::seconds deadline = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Testing
} // namespace Kelvor
