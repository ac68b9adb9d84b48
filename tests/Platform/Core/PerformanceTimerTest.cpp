/*
 * Checks that measurements are summed per name and come out as a property tree with one child per
 * name, holding a count and a time in milliseconds. Time enters either directly through Add, by a
 * Start and Stop pair, or by a scope guard, and all three feed the same totals. A separately built
 * statistics record must have the same shape as one of those children.
 */
#include "Platform/Core/PerformanceTimer.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Kelvor;
using Core::PerformanceTimer;
using namespace std::chrono_literals;

TEST(PerformanceTimer, TotalsPerNameInFirstUseOrder)
{
    const auto timer = PerformanceTimer::Create();
    timer->Add("encode", 1500us);
    timer->Add("decode", 2ms);
    timer->Add("encode", 500us);

    // The two "encode" entries merge into one child: 1500 us + 500 us = 2.0 ms with a count of 2,
    // in the place of its first use.
    Core::Property totals = timer->GetTotals();
    ASSERT_EQ(totals.GetChildCount(), 2u);
    EXPECT_EQ(totals.GetChild(0).GetName(), "encode");
    EXPECT_EQ(totals.GetChild(1).GetName(), "decode");
    EXPECT_EQ(totals.GetChild(0)[PerformanceTimer::COUNT].GetInt64(), 2);
    EXPECT_DOUBLE_EQ(totals.GetChild(0)[PerformanceTimer::MILLISECONDS].GetDouble(), 2.0);
    EXPECT_DOUBLE_EQ(totals.GetChild(1)[PerformanceTimer::MILLISECONDS].GetDouble(), 2.0);
}

TEST(PerformanceTimer, StartStopAndMeasure)
{
    const auto timer = PerformanceTimer::Create();
    EXPECT_FALSE(timer->Stop("never started"));

    timer->Start("load");
    EXPECT_TRUE(timer->Stop("load"));
    EXPECT_FALSE(timer->Stop("load")) << "a stopped name was stopped again";
    {
        // The guard records when the block ends. With the Start and Stop pair above that makes a
        // count of 2; the refused stops add nothing.
        const auto guard = timer->Measure("load");
    }
    Core::Property totals = timer->GetTotals();
    ASSERT_EQ(totals.GetChildCount(), 1u);
    EXPECT_EQ(totals.GetChild(0)[PerformanceTimer::COUNT].GetInt64(), 2);
    EXPECT_GE(totals.GetChild(0)[PerformanceTimer::MILLISECONDS].GetDouble(), 0.0);

    timer->Start("pending");
    // Reset must drop running measurements as well as totals, so the later Stop finds nothing to
    // end.
    timer->Reset();
    EXPECT_EQ(timer->GetTotals().GetChildCount(), 0u);
    EXPECT_FALSE(timer->Stop("pending"));
}

TEST(MakeStatistics, RecordsTheCountAndTheMicrosecondsAsMilliseconds)
{
    struct Case {
        std::int64_t time;
        std::uint64_t count;
        double milliseconds;
        std::int64_t storedCount;
    };
    // A negative time keeps its sign, and a count of 2^63, one more than a signed 64-bit value
    // holds, is stored as the largest such value instead of wrapping negative.
    const Case cases[] = {
        {0, 0, 0.0, 0},
        {1500, 3, 1.5, 3},
        {-250, 1, -0.25, 1},
        {1, std::uint64_t(1) << 63, 0.001, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        const Core::Property record = Core::MakeStatistics("GetStatistic", c.time, c.count);
        EXPECT_EQ(record.GetName(), "GetStatistic");
        EXPECT_DOUBLE_EQ(record.Find(PerformanceTimer::MILLISECONDS)->GetDouble(), c.milliseconds)
            << c.time;
        EXPECT_EQ(record.Find(PerformanceTimer::COUNT)->GetInt64(), c.storedCount) << c.count;
    }
    // The same layout as the timer's totals, so readers of either read both.
    const auto timer = PerformanceTimer::Create();
    timer->Add("load", 1500us);
    Core::Property expected = Core::MakeStatistics("load", 1500, 1);
    EXPECT_EQ(timer->GetTotals().GetChild(0), expected);
}
