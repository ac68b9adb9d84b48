// SettingsEffectMaskBlender: the engine's own processing settings of an effects package whose
// foreground and background effect lists are blended through a shape mask or a mask supplied by
// the painter.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/Settings.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

// The painters read and write the members directly. Entries of the two lists are shared between
// copies and never modified once listed; a null entry that reaches a list through the public
// members is passed over by every operation here.
class DAXEN_EXPORT SettingsEffectMaskBlender
    : public Proc::SettingsCopyT<SettingsEffectMaskBlender> {
public:
    static const std::string CLASS_ID;
    // backgroundIndex when no history step serves as the background source.
    static constexpr std::uint32_t NO_BACKGROUND_INDEX = 0xFFFFFFFFu;

    // The shape mask starts with Foreground 0 and Background 255, whatever its own defaults.
    SettingsEffectMaskBlender();

    // A settings object of another class is a std::bad_cast.
    bool IsEqualTo(const Proc::Settings& other) const override;
    // Every entry of both lists is empty (a null entry counts as empty); the mask and the
    // scalars do not count.
    bool IsEmpty() const override;

    // Mask, external-mask flag, optimization, blending strength, background list, foreground
    // list, in that order; swapFramesIfMask and backgroundIndex take no part.
    bool operator==(const SettingsEffectMaskBlender& other) const;
    bool operator!=(const SettingsEffectMaskBlender& other) const { return !(*this == other); }
    bool IsAlphaEqual(const SettingsEffectMaskBlender& other) const;
    bool IsBgEffectsEqual(const SettingsEffectMaskBlender& other) const;
    bool IsFgEffectsEqual(const SettingsEffectMaskBlender& other) const;

    // Replaces the whole selected list (background true, foreground false); null entries of
    // effects are dropped.
    void SetEffectsImpl(const IEffectSettings::ConstList& effects, bool background);
    // Replaces the first entry of the same class id in place, or inserts effect at the front
    // when there is none. A null effect changes nothing.
    void SetEffectImpl(const IEffectSettings::ConstPtr& effect, bool background);
    // Removes the first entry of classId; false when there is none.
    bool EraseEffectImpl(const std::string& classId, bool background);

    IEffectSettings::ConstList foregroundEffects;
    IEffectSettings::ConstList backgroundEffects;
    // Bits that let the painters work on resized frames; 0 = none.
    std::int32_t optimization = 0;
    Proc::SettingsEffectShapeMask mask;
    // The painters take the mask from outside instead of rendering mask.
    bool useExternalMask = false;
    // The painters blend with opacity 255 minus this value.
    std::int32_t blendingStrength = 0;
    bool swapFramesIfMask = false;
    // History step whose frame is the background source; NO_BACKGROUND_INDEX uses the current.
    std::uint32_t backgroundIndex = NO_BACKGROUND_INDEX;

private:
    IEffectSettings::ConstList& Effects(bool background)
    {
        return background ? backgroundEffects : foregroundEffects;
    }
};

} // namespace Daxen
} // namespace Kelvor
