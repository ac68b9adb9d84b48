// Helpers::ShapeCropHelper: for effects that change the picture's size around its centre (the
// rotation) and, through its subclasses, crops: moves the shape items so that they keep their
// place on the new picture.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class ShapeCropHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                                         HelperSettings::ApplySettings applySettings);
    ShapeCropHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                    HelperSettings::ApplySettings applySettings);

    // Crops every active item from the picture before the effect to the result: centred, or
    // at the crop's X and Y for a crop effect.
    void ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                      IEffectSettings::Ptr effect) override;

protected:
    ~ShapeCropHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
