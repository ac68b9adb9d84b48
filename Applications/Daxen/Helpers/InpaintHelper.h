// Helpers::InpaintHelper: the inpainting, which fills the selection from its surroundings:
// refuses selections above 40 percent of the picture and reports its own failures as one
// engine error.
#pragma once

#include "Applications/Daxen/Helpers/TwoInputEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class InpaintHelper : public TwoInputEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    InpaintHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // DaxenError 2 (level 0) when the current mask holds more pixels than 40 percent of the
    // second frame.
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;
    // Failures that carry a transcoding, engine or photo-effect code are rethrown; any other
    // becomes DaxenError 6 (level 0).
    void CheckException(Exception& e) const override;
    void CheckException(std::exception& e) const override;

    // The most mask pixels a frame of this size may hold for the effect to run.
    static std::uint64_t SelectionLimit(const Conf::FrameInfo& frame);

protected:
    ~InpaintHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
