#include "Applications/Daxen/Interfaces/IEffectSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"

#include <cassert>
#include <functional>
#include <map>

namespace Kelvor {
namespace Daxen {

namespace {

struct EffectRow {
    // A function rather than the id itself: the ids are built by other source files, so this
    // table is constant data that reads none of them while the library loads.
    const std::string& (*classId)();
    SP<IEffectSettings> (*create)();
};

// The registry rows in insertion order: one per row of the catalogue.
constexpr EffectRow g_effectRows[] = {
#define DAXEN_EFFECT(Name, P, Layer, Empty) {&Name::RegistryClassId, &Name::CreateBase},
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
};

using EffectCreators = std::map<std::string, std::function<SP<IEffectSettings>()>>;

// Built on first use, after every class id exists; read-only afterwards.
const EffectCreators& EffectSettingsCreators()
{
    static const EffectCreators g_effectSettingsCreators = [] {
        EffectCreators creators;
        for (const EffectRow& row : g_effectRows) {
            // emplace keeps the first row of a repeated key; two classes sharing a key would
            // make stored effects of the second read back as the first.
            [[maybe_unused]] const bool inserted =
                creators.emplace(row.classId(), row.create).second;
            assert(inserted && "two effect settings classes share a registry key");
        }
        return creators;
    }();
    return g_effectSettingsCreators;
}

template <class Entry>
SP<Entry> FindIn(const std::vector<SP<Entry>>& list, const std::string& classId)
{
    for (const SP<Entry>& entry : list)
        if (entry && entry->GetEffectSettings().GetClassId() == classId)
            return entry;
    return nullptr;
}

} // namespace

IEffectSettings::Ptr IEffectSettings::CreateEffectSettings(const std::string& classId)
{
    const EffectCreators& creators = EffectSettingsCreators();
    const auto found = creators.find(classId);
    if (found == creators.end())
        DAXEN_THROW(
            DaxenException("Unknown Effect Setting type (" + QuoteStoredText(classId) + ")!"));
    return found->second();
}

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
    if (!a || !b)
        return false;
    return *a == *b;
}

bool IEffectSettings::Equal(const ConstList& a, const ConstList& b)
{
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
