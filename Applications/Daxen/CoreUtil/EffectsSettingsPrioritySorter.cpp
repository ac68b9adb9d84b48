/*
 * Compares two effects by looking up each one's class id in the caller's priority map and falls
 * back to the ids themselves on a tie. A missing map gives each id priority 0, which leaves plain
 * class id order.
 */
#include "Applications/Daxen/CoreUtil/EffectsSettingsPrioritySorter.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {
namespace {

const std::string& ClassIdOf(const IEffectSettings::ConstPtr& effect)
{
    // Static because the function answers a reference, which must stay valid after the call.
    static const std::string none;
    return effect ? effect->GetEffectSettings().GetClassId() : none;
}

} // namespace

EffectsSettingsPrioritySorter::EffectsSettingsPrioritySorter(const Priorities* priorities)
    : m_priorities(priorities)
{
}

int EffectsSettingsPrioritySorter::GetPriority(const std::string& classId) const
{
    if (!m_priorities)
        return 0;
    const auto found = m_priorities->find(classId);
    return found == m_priorities->end() ? 0 : found->second;
}

bool EffectsSettingsPrioritySorter::operator()(const IEffectSettings::ConstPtr& a,
                                               const IEffectSettings::ConstPtr& b) const
{
    const std::string& idA = ClassIdOf(a);
    const std::string& idB = ClassIdOf(b);
    const int priorityA = GetPriority(idA);
    const int priorityB = GetPriority(idB);
    // Compared rather than subtracted: priorities near both ends of int would overflow in a
    // difference.
    if (priorityA != priorityB)
        return priorityA < priorityB;
    // std::string compares as unsigned bytes (char_traits<char>::compare uses memcmp order).
    return idA.compare(idB) < 0;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
