/*
 * Carries a result of the finished effect back into the step. PostprocessEffect looks up the
 * effect in the step's settings, merges the reported position into a copy of them and stores that
 * copy. If the step has no such effect, or no processing effect is given, nothing changes.
 */
#include "Applications/Daxen/Helpers/RemoveBackgroundHelper.h"

#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> RemoveBackgroundHelper::Create(Core::PerformanceTimer& timer,
                                                      SP<IDaxenUndo>& undo)
{
    return MakeSP<RemoveBackgroundHelper>(timer, undo);
}

RemoveBackgroundHelper::RemoveBackgroundHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, HelperSettings::APPLY_NO_ALPHA_SAVE)
{
}

void RemoveBackgroundHelper::PostprocessEffect(SettingsCore& core,
                                               const SP<Proc::IEffect>& processingEffect)
{
    const auto effect =
        IEffectSettings::Find(core.effects.effects, Proc::SettingsEffectRemoveBackground::CLASS_ID);
    if (!effect || !processingEffect)
        return;
    // Plain auto makes this a copy, so the setters below do not touch the stored settings until
    // SetEffectSettings writes them back.
    auto settings =
        dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(effect->GetEffectSettings());
    const auto& reported =
        dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(processingEffect->GetSettings());
    settings.SetPositionX(reported.GetPositionX());
    settings.SetPositionY(reported.GetPositionY());
    effect->SetEffectSettings(settings);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
