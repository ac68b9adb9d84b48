// Helpers::ResizeHelper: the resize: moves a requested output resolution into the step and
// scales the shape items with the picture.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class ResizeHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    ResizeHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // A resolution above 1e-5 goes to the step's pass-through settings and the effect keeps
    // -1.0. The effect must be a ResizeSettings.
    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;
    void ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                      IEffectSettings::Ptr effect) override;

protected:
    ~ResizeHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
