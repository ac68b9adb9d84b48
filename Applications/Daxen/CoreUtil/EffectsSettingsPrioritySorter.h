// CoreUtil::EffectsSettingsPrioritySorter: orders effects by the priority of their class ids in a
// map (a class id missing from it counts as 0), then by class id.
#pragma once

#include "Applications/Daxen/Interfaces/IEffectSettings.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// A strict weak order; the map is the caller's and must outlive the sorter.
class EffectsSettingsPrioritySorter {
public:
    using Priorities = std::map<std::string, int>;

    explicit EffectsSettingsPrioritySorter(const Priorities* priorities);

    // a before b: the smaller priority first (signed); equal priorities by class id as bytes,
    // a proper prefix first. A null effect counts as the empty class id.
    bool operator()(const IEffectSettings::ConstPtr& a, const IEffectSettings::ConstPtr& b) const;

    int GetPriority(const std::string& classId) const;

private:
    const Priorities* m_priorities;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
