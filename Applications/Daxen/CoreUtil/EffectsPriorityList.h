// CoreUtil::EffectsPriorityList: a set of effects kept in the fixed order in which the engine
// applies them together: the inverse diffusion first, the smart blur next to last, the colour
// balance last, everything else by class id in between.
#pragma once

#include "Applications/Daxen/CoreUtil/EffectsSettingsPrioritySorter.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"

#include <map>
#include <set>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

using EffectsOrder = bool (*)(const IEffectSettings::ConstPtr&, const IEffectSettings::ConstPtr&);

// Two effects of one class id are equivalent: the set keeps the first one inserted.
class EffectsPriorityList : public std::set<IEffectSettings::ConstPtr, EffectsOrder> {
public:
    // The painter settings are not used.
    explicit EffectsPriorityList(const SP<const ISettingsPainter>& painter);
    ~EffectsPriorityList();

    // Class id to priority; ids not listed have priority 0.
    const std::map<std::string, int>& GetPriorities() const;

    // The order of the set.
    static bool Sort(const IEffectSettings::ConstPtr& a, const IEffectSettings::ConstPtr& b);
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
