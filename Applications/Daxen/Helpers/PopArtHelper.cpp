/*
 * Fits the first frame to what the effect can take, in two stages. PrepareEffect refuses a picture
 * that is too small, and PrepareFrames trims the rest to even sides. Both leave a missing first
 * frame alone, so neither the size check nor the crop happens then.
 */
#include "Applications/Daxen/Helpers/PopArtHelper.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Helpers {
namespace {

// The effect works on blocks of this many pixels in each direction.
constexpr std::int32_t MIN_SIDE = 8;

} // namespace

SP<IApplyEffectHelper> PopArtHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<PopArtHelper>(timer, undo);
}

PopArtHelper::PopArtHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ShapeCropHelper(timer, undo, s_applyWithMask_alphaStop)
{
}

void PopArtHelper::PrepareEffect(const IDaxenDrawer::IDataVideoList& frames,
                                 IEffectSettings::Ptr effect, SettingsCore&) const
{
    AddApplySettings(*effect);
    if (frames.empty() || !frames[0])
        return;
    // One short side is enough to refuse: 7 x 100 throws, 8 x 8 passes.
    const Conf::FrameInfo& info = frames[0]->GetFrameInfo();
    if (info.width < MIN_SIDE || info.height < MIN_SIDE)
        DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_TOO_SMALL,
                                   "the pop art effect needs a picture of at least " +
                                       std::to_string(MIN_SIDE) + " pixels a side, not " +
                                       std::to_string(info.width) + "x" +
                                       std::to_string(info.height)));
}

void PopArtHelper::PrepareFrames(IDaxenDrawer::IDataVideoList& frames,
                                 IEffectSettings::ConstPtr effect, const SettingsCore& core)
{
    // Names ApplyEffectHelper directly, so a preparation defined by ShapeCropHelper would not run
    // here.
    ApplyEffectHelper::PrepareFrames(frames, effect, core);
    if (frames.empty() || !frames[0])
        return;
    // Held by value because ApplyEffect below is given frames[0] itself to work on.
    const Conf::FrameInfo info = frames[0]->GetFrameInfo();
    if (info.width % 2 == 0 && info.height % 2 == 0)
        return;
    // Clearing the lowest bit takes at most one pixel off a side, so 101 x 64 becomes 100 x 64. A
    // side that passed the minimum of 8 cannot fall below it.
    const Proc::SettingsEffectCrop even(0, 0, static_cast<unsigned>(info.width & ~1),
                                        static_cast<unsigned>(info.height & ~1));
    CoreUtil::ApplyEffect(even, frames[0], nullptr);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
