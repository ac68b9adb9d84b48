/*
 * Completes the frame list of an effect after the base preparation, so that the effect finds a
 * non-null entry at index 1 or the call ends in an exception.
 */
#include "Applications/Daxen/Helpers/TwoInputEffectHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> TwoInputEffectHelper::Create(Core::PerformanceTimer& timer,
                                                    SP<IDaxenUndo>& undo)
{
    return MakeSP<TwoInputEffectHelper>(timer, undo);
}

TwoInputEffectHelper::TwoInputEffectHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                                           HelperSettings::ApplySettings applySettings)
    : ApplyEffectHelper(timer, undo, applySettings)
{
}

void TwoInputEffectHelper::PrepareFrames(IDaxenDrawer::IDataVideoList& frames,
                                         IEffectSettings::ConstPtr effect, const SettingsCore& core)
{
    ApplyEffectHelper::PrepareFrames(frames, effect, core);
    // Index 1 below needs two entries: a list of one becomes first and null, an empty list two
    // nulls.
    if (frames.size() < 2)
        frames.resize(2);
    // A second input already given is kept, and the mask is then not asked for.
    if (!frames[1] && m_undo)
        frames[1] = m_undo->GetMask(CURRENT_STEP);
    if (!frames[1]) {
        DaxenException error(DAXEN_ERROR_MISSING_SECOND_INPUT);
        error << TagLevelID(MESSAGE_LEVEL_DEFAULT);
        DAXEN_THROW(error);
    }
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
