/*
 * Keeps an ordered effect list and its package description as one value that can be copied,
 * compared, tested for a reset and stored. Copying and SetEffectsConst clone the effects, so two
 * lists do not share an entry, though clones of EffectSettingsSimple still share their processing
 * settings. The list is a public member, and comparison and the reset tests dereference its
 * entries unchecked, so code that fills it directly must keep nulls out.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"

#include "Applications/Daxen/CoreSettings/EffectSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string EFFECTS_PACKAGE_SETTINGS = "tagEffectSettingsPackage";

} // namespace

EffectsSettings::EffectsSettings() : statistic(std::string(), {}) {}

EffectsSettings::EffectsSettings(const SP<const IEffectSettings>& effect) : EffectsSettings()
{
    if (effect)
        effects.push_back(effect->Clone());
}

EffectsSettings::EffectsSettings(const EffectsSettings& other)
    : IRefCountable(), Quessa::ISerializableBase(), Quessa::ISerializable(), RefCountImpl(),
      package(other.package), statistic(other.statistic), synchronous(other.synchronous)
{
    EffectSettings::CloneList(other.effects, effects);
}

EffectsSettings& EffectsSettings::operator=(const EffectsSettings& other)
{
    // Without this exit a self-assignment would swap in clones, and pointers taken earlier from
    // EffectsConst would no longer be entries of the list.
    if (this == &other)
        return *this;
    IEffectSettings::List clones;
    // Cloning can throw, so it comes before the first member is changed.
    EffectSettings::CloneList(other.effects, clones);
    package = other.package;
    statistic = other.statistic;
    synchronous = other.synchronous;
    effects.swap(clones);
    return *this;
}

EffectsSettings::~EffectsSettings() = default;

bool EffectsSettings::operator==(const EffectsSettings& other) const
{
    if (package.packageName != other.package.packageName ||
        package.presetName != other.package.presetName ||
        package.packageIndex != other.package.packageIndex ||
        effects.size() != other.effects.size())
        return false;
    // Indexing other.effects is in range because the sizes were found equal above.
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (!(*effects[i] == *other.effects[i]))
            return false;
    return true;
}

IEffectSettings::ConstList EffectsSettings::EffectsConst() const
{
    return IEffectSettings::ToConstList(effects);
}

void EffectsSettings::SetEffectsConst(const IEffectSettings::ConstList& list)
{
    EffectSettings::CloneList(list, effects);
}

bool EffectsSettings::IsReset() const
{
    if (package.packageName == IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET)
        return true;
    // An empty list is no reset, and neither are two empty effects: sizes 0 and 2 both end here.
    if (effects.size() != 1)
        return false;
    const IEffectSettings& only = *effects.front();
    if (only.GetClassId() == Proc::SettingsEffectEmpty::CLASS_ID)
        return true;
    // IsEmpty counts for the mask blender alone; another class reporting itself empty is not a
    // reset.
    return only.GetClassId() == SettingsEffectMaskBlender::CLASS_ID && only.IsEmpty();
}

bool EffectsSettings::IsResetAll() const
{
    return package.GetCurrentToolID() == IToolsId::NONE && IsReset();
}

void EffectsSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteObject(EFFECTS_PACKAGE_SETTINGS, package);
    EffectSettings::Serialize(serializer, IEffectSettings::EFFECTS, effects);
}

void EffectsSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Starting from the current package keeps the present value of whatever ReadObject leaves
    // untouched.
    EffectsSettingsPackage packageRead(package);
    serializer->ReadObject(EFFECTS_PACKAGE_SETTINGS, packageRead);
    IEffectSettings::List effectsRead;
    // Entries read before a failure land in this local list and go with it.
    EffectSettings::Deserialize(serializer, IEffectSettings::EFFECTS, effectsRead);
    package = packageRead;
    effects.swap(effectsRead);
}

} // namespace Daxen
} // namespace Kelvor
