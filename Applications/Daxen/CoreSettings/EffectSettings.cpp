/*
 * Stores the part that effect settings share, an implementation name and the helper settings, and
 * supplies the helpers that write, read, copy and clone whole effect lists. Lists of mutable and
 * of const effects go through the same templates, which refuse a null entry before they touch
 * their target. Reading reverses writing: each array element holds one object, whose class name
 * selects the concrete settings to create before its fields are read.
 */
#include "Applications/Daxen/CoreSettings/EffectSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/ImplNames.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {

namespace {

template <class Entry>
void RequireNoNull(const std::vector<SP<Entry>>& list, const char* what)
{
    const bool hasNull =
        std::any_of(list.begin(), list.end(), [](const SP<Entry>& entry) { return !entry; });
    if (hasNull)
        DAXEN_THROW(DaxenException(std::string(what) + ": an effect list holds a null entry"));
}

template <class Entry>
void WriteList(const SP<Quessa::ISerializer>& serializer, const std::string& key,
               const std::vector<SP<Entry>>& list)
{
    // Checked before the array is created, so a null entry throws with nothing of this list
    // written.
    RequireNoNull(list, "writing an effect list");
    const SP<Quessa::ISerializerArray> array = serializer->CreateArray(key);
    // Each keyed write on the array starts a new element, because the last one already holds
    // the key.
    for (const SP<Entry>& entry : list)
        array->WriteObject(IEffectSettings::EFFECT, *entry);
}

template <class Entry>
void CloneInto(const std::vector<SP<Entry>>& from, IEffectSettings::List& to)
{
    RequireNoNull(from, "cloning an effect list");
    // The clones are gathered apart and swapped in at the end: if a Clone throws, the target keeps
    // its old entries, and source and target may be the same list.
    IEffectSettings::List clones;
    clones.reserve(from.size());
    for (const SP<Entry>& entry : from)
        clones.push_back(entry->Clone());
    to.swap(clones);
}

} // namespace

EffectSettings::EffectSettings() : m_implName(Proc::ImplNames::DEFAULT) {}

EffectSettings::~EffectSettings() = default;

void EffectSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteString(IEffectSettings::IMPL_NAME, m_implName);
    serializer->WriteObject(IEffectSettings::HELPER_SETTINGS, m_helperSettings);
}

void EffectSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    std::string implName = serializer->ReadString(IEffectSettings::IMPL_NAME, m_implName);
    // HelperSettings reads all or nothing, so the name is taken only after it succeeded.
    serializer->ReadObject(IEffectSettings::HELPER_SETTINGS, m_helperSettings);
    m_implName.swap(implName);
}

void EffectSettings::Serialize(const SP<Quessa::ISerializer>& serializer, const std::string& key,
                               const IEffectSettings::List& list)
{
    WriteList(serializer, key, list);
}

void EffectSettings::Serialize(const SP<Quessa::ISerializer>& serializer, const std::string& key,
                               const IEffectSettings::ConstList& list)
{
    WriteList(serializer, key, list);
}

void EffectSettings::Deserialize(const SP<const Quessa::ISerializer>& serializer,
                                 const std::string& key, IEffectSettings::List& list)
{
    // The old entries go first, so a missing array gives an empty list. If element 2 throws, the
    // list is left holding elements 0 and 1.
    list.clear();
    const SP<const Quessa::ISerializerArray> array = serializer->GetArray(key);
    if (!array)
        return;
    for (std::size_t i = 0; i < array->GetCount(); ++i) {
        const SP<const Quessa::ISerializer> element = array->GetItem(i);
        const SP<const Quessa::ISerializer> effectNode = element->GetChild(IEffectSettings::EFFECT);
        if (!effectNode)
            DAXEN_THROW(DaxenException("effect list '" + key + "': element " + std::to_string(i) +
                                       " holds no object under '" + IEffectSettings::EFFECT + "'"));
        const IEffectSettings::Ptr effect =
            IEffectSettings::CreateEffectSettings(effectNode->GetClassName());
        // Read through the element, not through effectNode, because ReadObject looks the key up
        // itself. The effect joins the list only once it is fully read.
        element->ReadObject(IEffectSettings::EFFECT, *effect);
        list.push_back(effect);
    }
}

void EffectSettings::CopyList(const IEffectSettings::List& from, IEffectSettings::ConstList& to)
{
    // Appends, unlike CloneList, which replaces: two entries copied onto three give five. The
    // effects themselves are shared, so a later change to one shows through both lists.
    to.insert(to.end(), from.begin(), from.end());
}

void EffectSettings::CloneList(const IEffectSettings::List& from, IEffectSettings::List& to)
{
    CloneInto(from, to);
}

void EffectSettings::CloneList(const IEffectSettings::ConstList& from, IEffectSettings::List& to)
{
    CloneInto(from, to);
}

} // namespace Daxen
} // namespace Kelvor
