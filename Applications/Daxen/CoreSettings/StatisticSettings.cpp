#include "Applications/Daxen/CoreSettings/StatisticSettings.h"

namespace Kelvor {
namespace Daxen {

namespace {

// The values of IStatisticsEventHandler::VAL_YES and VAL_NO, the words a flag is reported with.
const char* const STAT_YES = "YES";
const char* const STAT_NO = "NO";

} // namespace

StatisticSettings::StatisticSettings(const std::string& eventName,
                                     const std::map<std::string, std::string>& eventParams)
    : name(eventName), params(eventParams)
{
}

void StatisticSettings::AddSetting(const std::string& key, bool value)
{
    params[key] = value ? STAT_YES : STAT_NO;
}

void StatisticSettings::AddSetting(const std::string& key, const std::string& value)
{
    params[key] = value;
}

} // namespace Daxen
} // namespace Kelvor
