/*
 * Backs the set with one process-wide priority table and one sorter that points at it. Both are
 * function-local statics, so the comparator can be a plain function pointer that carries no state,
 * and each list orders its effects alike.
 */
#include "Applications/Daxen/CoreUtil/EffectsPriorityList.h"

#include "Platform/Proc/EffectSettings/All.h"

#include <limits>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {
namespace {

// Built on first use, like every table of this library; never changed afterwards.
const std::map<std::string, int>& EffectPriority()
{
    // Ids missing here count as 0, so a negative value places an effect before them and a positive
    // one after them. The smart blur at max() - 1 stays just below the colour balance at max().
    static const std::map<std::string, int> table{
        {Proc::SettingsEffectInverseDiffusion::CLASS_ID, std::numeric_limits<int>::min() + 1},
        {Proc::SettingsEffectSmartBlur::CLASS_ID, std::numeric_limits<int>::max() - 1},
        {Proc::SettingsEffectColorBalance::CLASS_ID, std::numeric_limits<int>::max()},
    };
    return table;
}

const EffectsSettingsPrioritySorter& Sorter()
{
    static const EffectsSettingsPrioritySorter sorter(&EffectPriority());
    return sorter;
}

} // namespace

EffectsPriorityList::EffectsPriorityList(const SP<const ISettingsPainter>&)
    : std::set<IEffectSettings::ConstPtr, EffectsOrder>(&EffectsPriorityList::Sort)
{
}

EffectsPriorityList::~EffectsPriorityList() = default;

const std::map<std::string, int>& EffectsPriorityList::GetPriorities() const
{
    return EffectPriority();
}

bool EffectsPriorityList::Sort(const IEffectSettings::ConstPtr& a,
                               const IEffectSettings::ConstPtr& b)
{
    return Sorter()(a, b);
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
