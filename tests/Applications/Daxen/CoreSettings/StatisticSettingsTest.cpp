/*
 * Checks that a statistics record starts with defaults beyond its name and parameters, and that
 * AddSetting replaces earlier values and stores booleans as YES or NO.
 */
#include "Applications/Daxen/CoreSettings/StatisticSettings.h"

#include <gtest/gtest.h>

using Kelvor::Daxen::StatisticSettings;

TEST(StatisticSettings, StartsWithTheGivenNameAndParametersOnly)
{
    const StatisticSettings settings("EFFECT_APPLIED", {{"TOOL_NAME", "BRUSH"}});
    EXPECT_EQ(settings.name, "EFFECT_APPLIED");
    EXPECT_EQ(settings.params.at("TOOL_NAME"), "BRUSH");
    EXPECT_TRUE(settings.group.empty());
    EXPECT_FALSE(settings.trackOnce);
    EXPECT_TRUE(settings.sendNow);
    EXPECT_TRUE(settings.excludedEffects.empty());
}

TEST(StatisticSettings, AddSettingOverwritesWithTheLastValue)
{
    StatisticSettings settings("", {{"x", "old"}});
    settings.AddSetting("flag", true);
    EXPECT_EQ(settings.params.at("flag"), "YES");
    settings.AddSetting("flag", false);
    EXPECT_EQ(settings.params.at("flag"), "NO");
    // The explicit string matters: a bare literal is a pointer, which converts to bool more
    // readily than to std::string.
    settings.AddSetting("x", std::string("new"));
    EXPECT_EQ(settings.params.at("x"), "new");
    EXPECT_EQ(settings.params.size(), 2u);
}
