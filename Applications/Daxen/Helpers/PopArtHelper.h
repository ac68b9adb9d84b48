// Helpers::PopArtHelper: the pop-art effect, which needs a frame of at least 8 x 8 pixels with
// even sides.
#pragma once

#include "Applications/Daxen/Helpers/ShapeCropHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class PopArtHelper : public ShapeCropHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    PopArtHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Throws DaxenError 18 for a first frame narrower or lower than 8 pixels.
    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;
    // After the general preparation, crops odd sides of the first frame down to even.
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;

protected:
    ~PopArtHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
