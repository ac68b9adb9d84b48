/*
 * Carries the settings an effect worked out during its run from the processing effect back to the
 * step's own effect list. PostprocessEffect belongs after the run, since it reads what the effect
 * holds at that moment; the frame steps come unchanged from ApplyEffectHelper.
 */
#include "Applications/Daxen/Helpers/ApplyEffectCopySettingsHelper.h"

#include "Applications/Daxen/CoreSettings/SettingsCore.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> ApplyEffectCopySettingsHelper::Create(Core::PerformanceTimer& timer,
                                                             SP<IDaxenUndo>& undo)
{
    return MakeSP<ApplyEffectCopySettingsHelper>(timer, undo);
}

ApplyEffectCopySettingsHelper::ApplyEffectCopySettingsHelper(Core::PerformanceTimer& timer,
                                                             SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, HelperSettings::APPLY_NO_ALPHA_SAVE)
{
}

void ApplyEffectCopySettingsHelper::PostprocessEffect(SettingsCore& core,
                                                      const SP<Proc::IEffect>& processingEffect)
{
    if (!processingEffect)
        return;
    const Proc::Settings& reported = processingEffect->GetSettings();
    // The class id is the only key; without a match in the step the reported settings are dropped.
    const auto effect = IEffectSettings::Find(core.effects.effects, reported.GetClassId());
    if (effect)
        effect->SetEffectSettings(reported);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
