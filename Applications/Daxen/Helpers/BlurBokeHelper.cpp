/*
 * Translates one failure of the bokeh blur, running out of memory, into an engine error with a
 * readable message, and leaves the other steps to ApplyEffectHelper.
 */
#include "Applications/Daxen/Helpers/BlurBokeHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> BlurBokeHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<BlurBokeHelper>(timer, undo);
}

// Zero adds no mode flag, so the alpha is saved and restored around the blur.
BlurBokeHelper::BlurBokeHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, HelperSettings::ApplySettings(0))
{
}

void BlurBokeHelper::CheckException(Exception& e) const
{
    const Proc::TranscodingErrors* code = boost::get_error_info<Proc::TagTranscodingErrorCode>(e);
    // The pointer is null when the exception carries no transcoding code; such errors go on to the
    // plain rethrow below.
    if (code && *code == Proc::TranscodingErrors::NOT_ENOUGH_MEMORY)
        DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_TOO_SMALL,
                                   "the bokeh blur cannot run on this picture: its effect ran "
                                   "out of memory"));
    ApplyEffectHelper::CheckException(e);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
