/*
 * Counts how often a guard's callable runs at normal scope exit, during unwinding, after a release
 * and across moves. The counters live outside the guarded block so they can be read once the guard
 * is gone.
 */
#include "Platform/Core/ScopedFunctionCall.h"

#include <gtest/gtest.h>
#include <stdexcept>

using Kelvor::Core::ScopedFunctionCall;

TEST(ScopedFunctionCall, RunsAtScopeExitAndDuringUnwinding)
{
    int calls = 0;
    {
        const ScopedFunctionCall guard([&] { ++calls; });
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(calls, 1);

    try {
        const ScopedFunctionCall guard([&] { ++calls; });
        throw std::runtime_error("fail");
    } catch (const std::runtime_error&) {
        // Unwinding destroys the guard before the handler is entered, so its call is already
        // counted here.
        EXPECT_EQ(calls, 2);
    }
}

TEST(ScopedFunctionCall, ReleaseCancels)
{
    int calls = 0;
    {
        ScopedFunctionCall guard([&] { ++calls; });
        guard.Release();
    }
    EXPECT_EQ(calls, 0);
}

TEST(ScopedFunctionCall, MovesRunTheCallOnce)
{
    int first = 0;
    int second = 0;
    {
        ScopedFunctionCall outer;
        {
            ScopedFunctionCall inner([&] { ++first; });
            outer = std::move(inner);
        }
        EXPECT_EQ(first, 0) << "the moved-from guard ran the call";

        // Assigning over a pending call ends that call's scope.
        outer = ScopedFunctionCall([&] { ++second; });
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);

        // The pending call passes to moved; had outer kept it too, second would end at 2.
        ScopedFunctionCall moved(std::move(outer));
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}
