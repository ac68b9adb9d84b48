/*
 * Clips the requested crop to the first frame before the effect runs. PrepareEffect then either
 * stores the clipped rectangle in the effect, marks the run as unnecessary when the whole frame
 * remains, or throws when nothing remains.
 */
#include "Applications/Daxen/Helpers/CropHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> CropHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<CropHelper>(timer, undo);
}

CropHelper::CropHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ShapeCropHelper(timer, undo, s_applyWithMask_alphaStop)
{
}

void CropHelper::PrepareEffect(const IDaxenDrawer::IDataVideoList& frames,
                               IEffectSettings::Ptr effect, SettingsCore&) const
{
    // The effect must not be null and must hold crop settings; with another type the reference
    // cast below throws std::bad_cast.
    AddApplySettings(*effect);
    const auto& crop = dynamic_cast<const Proc::SettingsEffectCrop&>(effect->GetEffectSettings());
    // The stored fields are unsigned but mean signed values; the sums below are 64-bit so that
    // X + Width cannot overflow.
    std::int64_t x = static_cast<std::int32_t>(crop.GetX());
    std::int64_t y = static_cast<std::int32_t>(crop.GetY());
    std::int64_t width = static_cast<std::int32_t>(crop.GetWidth());
    std::int64_t height = static_cast<std::int32_t>(crop.GetHeight());
    // Tested before clipping, because clipping can itself make a size negative; that case means an
    // empty crop and gets the other error.
    if (width < 0 || height < 0)
        DAXEN_THROW(DaxenException(DAXEN_ERROR_NEGATIVE_CROP,
                                   "the crop is refused: its size " + std::to_string(width) + "x" +
                                       std::to_string(height) + " is negative"));

    // Cuts off the part left of the frame: x -10 with width 100 becomes x 0 with width 90, so the
    // right edge stays at 90.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    const Conf::FrameInfo info =
        !frames.empty() && frames[0] ? frames[0]->GetFrameInfo() : Conf::FrameInfo(0, 0, 0, 0);
    const std::int64_t frameWidth = info.width;
    const std::int64_t frameHeight = info.height;
    // In a frame 80 wide that width of 90 shrinks to 80. An x beyond the frame gives a negative
    // width, which the check further down rejects.
    if (x + width > frameWidth)
        width = frameWidth - x;
    if (y + height > frameHeight)
        height = frameHeight - y;

    // The whole frame remains, so the run is skipped and the stored settings stay as they were.
    if (x == 0 && y == 0 && width == frameWidth && height == frameHeight) {
        effect->HelperSetting().applyMode |= HelperSettings::APPLY_SKIP_RUN;
        return;
    }
    if (frameWidth > x && frameHeight > y && width >= 1 && height >= 1) {
        effect->SetEffectSettings(
            Proc::SettingsEffectCrop(static_cast<unsigned>(x), static_cast<unsigned>(y),
                                     static_cast<unsigned>(width), static_cast<unsigned>(height)));
        return;
    }
    DaxenException error(DAXEN_ERROR_EMPTY_CROP);
    error << TagLevelID(MESSAGE_LEVEL_DEFAULT);
    DAXEN_THROW(error);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
