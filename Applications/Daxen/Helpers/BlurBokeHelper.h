// Helpers::BlurBokeHelper: the bokeh blur: its out-of-memory failure becomes the engine's
// frame-size error.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class BlurBokeHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    BlurBokeHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Transcoding error 17 becomes DaxenError 18; everything else is rethrown.
    void CheckException(Exception& e) const override;
    using ApplyEffectHelper::CheckException;

protected:
    ~BlurBokeHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
