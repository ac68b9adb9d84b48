// Helpers::ApplyEffectCopySettingsHelper: for effects that compute settings of their own (the
// deep adjuster and aligner, face detection): writes what the effect reports after the run back
// into the step's effect.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class ApplyEffectCopySettingsHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    ApplyEffectCopySettingsHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // The first effect of the step with the reported settings' class id takes them.
    void PostprocessEffect(SettingsCore& core, const SP<Proc::IEffect>& processingEffect) override;

protected:
    ~ApplyEffectCopySettingsHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
