// Helpers::RemoveBackgroundHelper: the background removal: keeps the position the effect found
// in the step's settings.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class RemoveBackgroundHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    RemoveBackgroundHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // The step's first remove-background effect takes PositionX and PositionY from the
    // reported settings and keeps its other fields. Settings of another type: std::bad_cast.
    void PostprocessEffect(SettingsCore& core, const SP<Proc::IEffect>& processingEffect) override;

protected:
    ~RemoveBackgroundHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
