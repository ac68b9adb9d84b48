/*
 * Searches, compares and converts lists of effect settings. The two Find overloads share one
 * template, and Equal applies Equals position by position, so two lists holding equal effects in a
 * different order are unequal.
 */
#include "Applications/Daxen/Interfaces/IEffectSettings.h"

namespace Kelvor {
namespace Daxen {

namespace {

template <class Entry>
SP<Entry> FindIn(const std::vector<SP<Entry>>& list, const std::string& classId)
{
    for (const SP<Entry>& entry : list)
        if (entry && entry->GetEffectSettings().GetClassId() == classId)
            return entry;
    return nullptr;
}

} // namespace

IEffectSettings::Ptr IEffectSettings::Find(const List& list, const std::string& classId)
{
    return FindIn(list, classId);
}

IEffectSettings::ConstPtr IEffectSettings::Find(const ConstList& list, const std::string& classId)
{
    return FindIn(list, classId);
}

bool IEffectSettings::Equals(const ConstPtr& a, const ConstPtr& b)
{
    if (a == b)
        return true;
    // Two nulls have already returned true, so this catches exactly one null and leaves both
    // pointers valid to dereference.
    if (!a || !b)
        return false;
    return *a == *b;
}

bool IEffectSettings::Equal(const ConstList& a, const ConstList& b)
{
    // Checked first because the loop indexes b by a's size.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Equals(a[i], b[i]))
            return false;
    return true;
}

IEffectSettings::ConstList IEffectSettings::ToConstList(const List& list)
{
    return ConstList(list.begin(), list.end());
}

} // namespace Daxen
} // namespace Kelvor
