/*
 * Guards the two-input effect flow on both sides. Before the effect runs, the base class prepares
 * the frames and the current mask is then measured against a share of the second one. After a
 * failure, both CheckException overloads end in a throw, so neither returns normally to its
 * caller.
 */
#include "Applications/Daxen/Helpers/InpaintHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {
namespace Helpers {
namespace {

constexpr std::uint64_t MAX_SELECTION_PERCENT = 40;

[[noreturn]] void ThrowInpaintFailed()
{
    DaxenException error(DAXEN_ERROR_INPAINT_FAILED);
    error << TagLevelID(MESSAGE_LEVEL_DEFAULT);
    DAXEN_THROW(error);
}

} // namespace

SP<IApplyEffectHelper> InpaintHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<InpaintHelper>(timer, undo);
}

InpaintHelper::InpaintHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : TwoInputEffectHelper(timer, undo, HelperSettings::ApplySettings(0))
{
}

std::uint64_t InpaintHelper::SelectionLimit(const Conf::FrameInfo& frame)
{
    // Negative sides count as 0, and both are widened to 64 bits before the product. The division
    // rounds down: 1000 x 1000 allows 400000 pixels, 3 x 3 allows 3.
    const std::uint64_t area =
        std::uint64_t(std::max(frame.width, 0)) * std::uint64_t(std::max(frame.height, 0));
    return area * MAX_SELECTION_PERCENT / 100;
}

void InpaintHelper::PrepareFrames(IDaxenDrawer::IDataVideoList& frames,
                                  IEffectSettings::ConstPtr effect, const SettingsCore& core)
{
    // Must come first, because the limit below is taken from frames[1] as the base class leaves
    // it.
    TwoInputEffectHelper::PrepareFrames(frames, effect, core);
    if (!m_undo || !m_undo->GetMask(CURRENT_STEP))
        return;
    const std::uint64_t count = m_undo->GetMaskPixelCount({});
    // A count exactly at the limit still passes.
    if (count > SelectionLimit(frames[1]->GetFrameInfo())) {
        DaxenException error(DAXEN_ERROR_SELECTION_TOO_LARGE);
        error << TagLevelID(MESSAGE_LEVEL_DEFAULT);
        DAXEN_THROW(error);
    }
}

void InpaintHelper::CheckException(Exception& e) const
{
    if (boost::get_error_info<Proc::TagTranscodingErrorCode>(e) ||
        boost::get_error_info<TagDaxenErrorCode>(e) ||
        boost::get_error_info<Proc::TagEffectsPhotoErrorCode>(e))
        TwoInputEffectHelper::CheckException(e);
    // Also reached for a coded failure if the base class returns instead of throwing.
    ThrowInpaintFailed();
}

void InpaintHelper::CheckException(std::exception&) const
{
    ThrowInpaintFailed();
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
