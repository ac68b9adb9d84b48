// StatisticSettings: the data of the statistics event that an effect application or a painting
// tool sends. Never stored.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <map>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT StatisticSettings {
public:
    StatisticSettings(const std::string& name, const std::map<std::string, std::string>& params);

    // The entry under key becomes the statistics word for yes or no, inserted or overwritten.
    void AddSetting(const std::string& key, bool value);
    void AddSetting(const std::string& key, const std::string& value);

    // Event name; empty means no event.
    std::string name;
    // A painter's event is sent once per engine object for each pair of group and tool.
    std::string group;
    std::map<std::string, std::string> params;
    bool trackOnce = false;
    // False: the event is held for the host to fetch instead of sent when the application ends.
    bool sendNow = true;
    // Effect class ids left out of the event's effect list and per-effect parameters.
    std::vector<std::string> excludedEffects;
};

} // namespace Daxen
} // namespace Kelvor
