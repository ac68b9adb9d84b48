#include "Platform/Core/PerformanceTimer.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Core::PerformanceTimer;
using namespace std::chrono_literals;

TEST(PerformanceTimer, TotalsPerNameInFirstUseOrder)
{
    const auto timer = PerformanceTimer::Create();
    timer->Add("encode", 1500us);
    timer->Add("decode", 2ms);
    timer->Add("encode", 500us);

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
        const auto guard = timer->Measure("load");
    }
    Core::Property totals = timer->GetTotals();
    ASSERT_EQ(totals.GetChildCount(), 1u);
    EXPECT_EQ(totals.GetChild(0)[PerformanceTimer::COUNT].GetInt64(), 2);
    EXPECT_GE(totals.GetChild(0)[PerformanceTimer::MILLISECONDS].GetDouble(), 0.0);

    timer->Start("pending");
    timer->Reset();
    EXPECT_EQ(timer->GetTotals().GetChildCount(), 0u);
    EXPECT_FALSE(timer->Stop("pending"));
}
