// Helpers::CropHelper: the crop: clips the crop rectangle to the picture, skips a crop of the
// whole picture and refuses one that is negative or empty.
#pragma once

#include "Applications/Daxen/Helpers/ShapeCropHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class CropHelper : public ShapeCropHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    CropHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Throws DaxenError 7 for a negative width or height and 8 (level 0) for a crop that is
    // empty or outside the first frame once clipped; settings of another type: std::bad_cast.
    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;

protected:
    ~CropHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
