/*
 * Divides a range into equal stripes, runs the first on the caller and the rest on new threads,
 * then reports the first failure. Exceptions are parked in one slot per stripe and looked at only
 * after the inner block has joined all threads, so no lock is needed.
 */
#include "Platform/Core/ParallelFor.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Core {

void ParallelFor(std::int64_t count, std::int64_t minPerStripe, unsigned maxStripes,
                 const std::function<void(std::int64_t first, std::int64_t last)>& body)
{
    if (count <= 0)
        return;
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::int64_t limit = maxStripes == 0 ? hardware : std::min(maxStripes, hardware);
    const std::int64_t byItems = count / std::max<std::int64_t>(1, minPerStripe);
    const std::int64_t stripes = std::max<std::int64_t>(1, std::min(limit, byItems));
    // Rounded up, so the last stripe takes what is left: 100 items in 3 stripes give 34, 34 and
    // 32.
    const std::int64_t perStripe = (count + stripes - 1) / stripes;

    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(stripes));
    const auto run = [&](std::int64_t stripe) {
        const std::int64_t first = stripe * perStripe;
        const std::int64_t last = std::min(count, first + perStripe);
        // Rounding up can use up the range early: 5 items in 4 stripes of 2 end with stripe 2, and
        // stripe 3 would start at 6.
        if (first >= last)
            return;
        // An exception leaving a thread's function would end the process.
        try {
            body(first, last);
        } catch (...) {
            failures[static_cast<std::size_t>(stripe)] = std::current_exception();
        }
    };

    std::vector<std::thread> threads;
    {
        // Joins what was started also when a later start throws something unexpected.
        struct JoinAll {
            std::vector<std::thread>& threads;
            ~JoinAll()
            {
                for (std::thread& thread : threads)
                    if (thread.joinable())
                        thread.join();
            }
        } joinAll{threads};
        std::vector<std::int64_t> leftOver;
        for (std::int64_t stripe = 1; stripe < stripes; ++stripe) {
            try {
                threads.emplace_back(run, stripe);
            } catch (const std::system_error&) {
                leftOver.push_back(stripe);
            }
        }
        // Runs after the starts, so the other stripes work meanwhile.
        run(0);
        for (const std::int64_t stripe : leftOver)
            run(stripe);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace Core
} // namespace Kelvor
