// Helpers::TwoInputEffectHelper: for two-input effects whose second input the engine does not
// give: takes the current selection mask instead, and refuses to run without one.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class TwoInputEffectHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    TwoInputEffectHelper(
        Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
        HelperSettings::ApplySettings applySettings = HelperSettings::ApplySettings(0));

    // The general preparation, then a null second entry becomes the current mask; with no
    // mask either, DaxenError 1 (level 0). A list shorter than two entries is extended.
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;

protected:
    ~TwoInputEffectHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
