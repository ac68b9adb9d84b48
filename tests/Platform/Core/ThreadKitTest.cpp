/*
 * Checks the threading helpers together: stop tokens that share one request with their source,
 * threads that are stopped and joined by their owner, and a loop split into stripes that run in
 * parallel. The waits of an hour end only through a stop request, so a lost request shows up as a
 * hanging test, not as a wrong value. Results written by threads are read after a join or under a
 * mutex.
 */
#include "Platform/Core/JoiningThread.h"
#include "Platform/Core/ParallelFor.h"
#include "Platform/Core/StopToken.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Kelvor;
using namespace std::chrono_literals;

TEST(StopToken, SharesOneRequestAndOutlivesItsSource)
{
    Core::StopToken token;
    EXPECT_FALSE(token.IsStopRequested());
    {
        Core::StopSource source;
        token = source.GetToken();
        const Core::StopToken copy = token;
        EXPECT_FALSE(copy.IsStopRequested());
        source.RequestStop();
        source.RequestStop();
        EXPECT_TRUE(copy.IsStopRequested());
    }
    EXPECT_TRUE(token.IsStopRequested());
    // WaitFor returns false when a stop cut it short and true when the time ran out; with the stop
    // already requested it has to return at once.
    EXPECT_FALSE(token.WaitFor(1h));
}

TEST(StopToken, AStopEndsAWaitInProgress)
{
    Core::StopSource source;
    const Core::StopToken token = source.GetToken();
    std::promise<void> waiting;
    std::future<bool> waited = std::async(std::launch::async, [&] {
        // Set just before the wait starts. Should the stop still arrive first, WaitFor gives the
        // same false, so the test does not depend on timing.
        waiting.set_value();
        return token.WaitFor(1h);
    });
    waiting.get_future().wait();
    source.RequestStop();
    EXPECT_FALSE(waited.get());
}

TEST(StopToken, AWaitWithoutStopRunsToItsEnd)
{
    Core::StopSource source;
    EXPECT_TRUE(source.GetToken().WaitFor(1ms));
    // A token without a source can receive no request, so its wait runs the full time and returns
    // true.
    EXPECT_TRUE(Core::StopToken().WaitFor(1ms));
    Core::StopSource moved = std::move(source);
    // A moved-from source is inert rather than a null dereference.
    source.RequestStop();
    EXPECT_FALSE(source.IsStopRequested());
    EXPECT_FALSE(moved.IsStopRequested());
}

TEST(JoiningThread, TheOwnerStopsAndJoinsItsThread)
{
    std::atomic<bool> ended{false};
    {
        Core::JoiningThread thread([&](const Core::StopToken& stop) {
            while (stop.WaitFor(1h)) {
            }
            // Reached only after a stop request, so finding it true after the block shows that the
            // destructor both requested the stop and waited for the body to finish.
            ended = true;
        });
        EXPECT_TRUE(thread.Joinable());
    }
    EXPECT_TRUE(ended);
}

TEST(JoiningThread, MoveAssignmentJoinsTheThreadHeldBefore)
{
    std::vector<int> order;
    std::mutex orderMutex;
    const auto body = [&](int id) {
        return [&, id](const Core::StopToken& stop) {
            while (stop.WaitFor(1h)) {
            }
            const std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(id);
        };
    };
    Core::JoiningThread held(body(1));
    // The assignment has to stop and join thread 1 before it returns. Thread 2 has not been asked
    // to stop and is still waiting, so the list holds exactly 1 at this point.
    held = Core::JoiningThread(body(2));
    {
        const std::lock_guard<std::mutex> lock(orderMutex);
        EXPECT_EQ(order, std::vector<int>{1});
    }
    held.StopAndJoin();
    EXPECT_FALSE(held.Joinable());
    // Read without the mutex, since both threads have been joined by now.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ParallelFor, CoversEveryItemOnceInStripes)
{
    struct Case {
        std::int64_t count;
        std::int64_t minPerStripe;
        unsigned maxStripes;
    };
    for (const Case& c : {Case{0, 1, 4}, Case{1, 1, 4}, Case{7, 1, 3}, Case{1000, 10, 0},
                          Case{1000, 600, 8}, Case{5, 100, 8}}) {
        // Atomic because stripes run at the same time; an item covered twice would show 2, a
        // skipped one 0.
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.count));
        std::mutex stripesMutex;
        std::set<std::pair<std::int64_t, std::int64_t>> stripes;
        Core::ParallelFor(c.count, c.minPerStripe, c.maxStripes,
                          [&](std::int64_t first, std::int64_t last) {
                              for (std::int64_t i = first; i < last; ++i)
                                  ++hits[static_cast<std::size_t>(i)];
                              const std::lock_guard<std::mutex> lock(stripesMutex);
                              stripes.emplace(first, last);
                          });
        for (const auto& hit : hits)
            EXPECT_EQ(hit.load(), 1) << c.count;
        if (c.maxStripes != 0) {
            EXPECT_LE(stripes.size(), c.maxStripes) << c.count;
        }
        for (const auto& stripe : stripes) {
            // Only the stripe that ends at count may be shorter than the minimum. With 5 items and
            // a minimum of 100, the single stripe 0 to 5 passes through the second condition.
            EXPECT_TRUE(stripe.second - stripe.first >= c.minPerStripe || stripe.second == c.count)
                << c.count;
        }
    }
}

TEST(ParallelFor, JoinsEveryStripeBeforeRethrowingTheFirstFailure)
{
    std::atomic<int> finished{0};
    try {
        // Four items in stripes of one make first run from 0 to 3. Stripes 1 and 3 throw, while 0
        // and 2 sleep before they count, so finished is 2 only if the call waited for them. The
        // first failure goes by stripe order: a logic_error from stripe 3 would miss the handler
        // below, even if it was thrown earlier.
        Core::ParallelFor(4, 1, 4, [&](std::int64_t first, std::int64_t) {
            if (first == 1)
                throw std::runtime_error("stripe 1");
            if (first == 3)
                throw std::logic_error("stripe 3");
            std::this_thread::sleep_for(5ms);
            ++finished;
        });
        FAIL() << "no failure came back";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "stripe 1");
    }
    EXPECT_EQ(finished.load(), 2);
}
