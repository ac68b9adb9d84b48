#include "Platform/Core/SleepFor.h"

#include <chrono>
#include <gtest/gtest.h>

using Kelvor::Core::SleepFor;

TEST(SleepFor, WaitsAtLeastTheTimeAndNotAtAllForNone)
{
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    SleepFor(30);
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(30));

    // A negative time must not be read as a huge unsigned one.
    const auto again = Clock::now();
    SleepFor(0);
    SleepFor(-1);
    SleepFor(-2147483647 - 1);
    EXPECT_LT(Clock::now() - again, std::chrono::seconds(5));
}
