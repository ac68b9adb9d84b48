// Helpers::TransposeHelper: the quarter turns: turns every shape item with the picture.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class TransposeHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    TransposeHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Every call turns every active item once; settings of another type: std::bad_cast.
    void ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                      IEffectSettings::Ptr effect) override;

protected:
    ~TransposeHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
