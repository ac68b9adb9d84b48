// Helpers::SegmentationHelper: the segmentation effect, whose result is a selection: prepares its
// second input from the current mask (automatic or grid-graph algorithm) and commits the result
// as a new mask step instead of a picture.
#pragma once

#include "Applications/Daxen/Helpers/TwoInputEffectHelper.h"

#include <memory>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class SegmentationHelper : public TwoInputEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    SegmentationHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Chooses the algorithm from the settings' Algorithm (0 automatic, 2 grid graph; another
    // value keeps the one held). The helper's value is not added. Settings of another type:
    // std::bad_cast.
    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;
    // The algorithm's second input first, then the general two-input preparation.
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;
    // Only the algorithm's commit of the result as a mask; frame is then null.
    void Postprocess(SP<Proc::IDataVideo>& frame) override;

    class Impl;

protected:
    ~SegmentationHelper() override;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
