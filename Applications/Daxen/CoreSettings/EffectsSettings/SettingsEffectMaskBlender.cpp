/*
 * Compares, tests and edits two effect lists, foreground and background, that sit beside a mask
 * and a few scalars. Each editing method takes a background flag, gets one list through Effects
 * and leaves the other alone. Setting or erasing a single effect goes through FindClass, so a
 * class id acts as the key and the first match wins. Edits swap pointers in a list and leave the
 * effects themselves untouched, so copies sharing those entries see no change.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {

const std::string SettingsEffectMaskBlender::CLASS_ID = "EffectsPackageOneInputWithBrush";

namespace {

// An empty list counts as empty too, so a newly built blender reports IsEmpty.
bool AllEmpty(const IEffectSettings::ConstList& effects)
{
    return std::all_of(effects.begin(), effects.end(), [](const IEffectSettings::ConstPtr& effect) {
        return !effect || effect->IsEmpty();
    });
}

IEffectSettings::ConstList::iterator FindClass(IEffectSettings::ConstList& effects,
                                               const std::string& classId)
{
    return std::find_if(effects.begin(), effects.end(),
                        [&classId](const IEffectSettings::ConstPtr& effect) {
                            // The id compared is that of the wrapped processing settings; the null
                            // test must come first because it guards the call.
                            return effect && effect->GetEffectSettings().GetClassId() == classId;
                        });
}

} // namespace

SettingsEffectMaskBlender::SettingsEffectMaskBlender()
{
    mask.SetForeground(0);
    mask.SetBackground(255);
}

bool SettingsEffectMaskBlender::IsEqualTo(const Proc::Settings& other) const
{
    return dynamic_cast<const SettingsEffectMaskBlender&>(other) == *this;
}

bool SettingsEffectMaskBlender::IsEmpty() const
{
    return AllEmpty(backgroundEffects) && AllEmpty(foregroundEffects);
}

bool SettingsEffectMaskBlender::operator==(const SettingsEffectMaskBlender& other) const
{
    // The lists come last, so they are compared only when the mask and scalars already match.
    return IsAlphaEqual(other) && useExternalMask == other.useExternalMask &&
           optimization == other.optimization && blendingStrength == other.blendingStrength &&
           IsBgEffectsEqual(other) && IsFgEffectsEqual(other);
}

bool SettingsEffectMaskBlender::IsAlphaEqual(const SettingsEffectMaskBlender& other) const
{
    return mask == other.mask;
}

bool SettingsEffectMaskBlender::IsBgEffectsEqual(const SettingsEffectMaskBlender& other) const
{
    return IEffectSettings::Equal(backgroundEffects, other.backgroundEffects);
}

bool SettingsEffectMaskBlender::IsFgEffectsEqual(const SettingsEffectMaskBlender& other) const
{
    return IEffectSettings::Equal(foregroundEffects, other.foregroundEffects);
}

void SettingsEffectMaskBlender::SetEffectsImpl(const IEffectSettings::ConstList& effects,
                                               bool background)
{
    IEffectSettings::ConstList& target = Effects(background);
    if (&effects == &target)
        return;
    // Filtering into a separate list means a failed allocation leaves the target as it was.
    IEffectSettings::ConstList kept;
    kept.reserve(effects.size());
    std::copy_if(effects.begin(), effects.end(), std::back_inserter(kept),
                 [](const IEffectSettings::ConstPtr& effect) { return bool(effect); });
    target.swap(kept);
}

void SettingsEffectMaskBlender::SetEffectImpl(const IEffectSettings::ConstPtr& effect,
                                              bool background)
{
    if (!effect)
        return;
    IEffectSettings::ConstList& target = Effects(background);
    // With classes A, B, A listed, a new A replaces only the first; a C gives C, A, B, A.
    const auto match = FindClass(target, effect->GetClassId());
    if (match != target.end())
        *match = effect;
    else
        target.insert(target.begin(), effect);
}

bool SettingsEffectMaskBlender::EraseEffectImpl(const std::string& classId, bool background)
{
    IEffectSettings::ConstList& target = Effects(background);
    const auto match = FindClass(target, classId);
    if (match == target.end())
        return false;
    target.erase(match);
    return true;
}

} // namespace Daxen
} // namespace Kelvor
