/*
 * Moves the active shape items along when an effect has changed the picture's size. ProcessShape
 * compares the picture of the current undo step with the result, works out where the result's
 * corner lies in the earlier picture, and crops each active item to that region. The undo step
 * must therefore still hold the picture from before the effect: if it already held the result, the
 * sizes would match and the items would stay put.
 */
#include "Applications/Daxen/Helpers/ShapeCropHelper.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> ShapeCropHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                                               HelperSettings::ApplySettings applySettings)
{
    return MakeSP<ShapeCropHelper>(timer, undo, applySettings);
}

ShapeCropHelper::ShapeCropHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                                 HelperSettings::ApplySettings applySettings)
    : ApplyEffectHelper(timer, undo, applySettings)
{
}

void ShapeCropHelper::ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                                   IEffectSettings::Ptr effect)
{
    if (!frame || !m_undo)
        return;
    const SP<Proc::IDataVideo> before = m_undo->GetVideo(CURRENT_STEP);
    if (!before)
        return;
    const Conf::FrameInfo from = before->GetFrameInfo();
    const Conf::FrameInfo to = frame->GetFrameInfo();
    if (from == to)
        return;

    // A larger result gives a negative offset: the old picture sits inside the new one.
    std::int64_t x = (std::int64_t(from.width) - to.width) / 2;
    // The subtraction is signed and 64 bits wide, so it may go below zero: heights 140 and 100
    // give 20, heights 100 and 140 give -20. The division truncates toward zero, so a difference
    // of 5 gives 2 and one of -5 gives -2.
    std::int64_t y = (std::int64_t(from.height) - to.height) / 2;
    // A crop need not be centred, so its own corner replaces the offset. The class id is compared
    // first because a reference dynamic_cast throws std::bad_cast on a mismatch.
    if (effect && effect->GetEffectSettings().GetClassId() == Proc::SettingsEffectCrop::CLASS_ID) {
        const auto& crop =
            dynamic_cast<const Proc::SettingsEffectCrop&>(effect->GetEffectSettings());
        x = static_cast<std::int32_t>(crop.GetX());
        y = static_cast<std::int32_t>(crop.GetY());
    }
    const ROI roi(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), to.width, to.height);
    for (const ShapeInfo& item : shapes.GetShapeActiveItems(ShapeType::ALL))
        shapes.SetShape(item.Crop(from, roi), nullptr);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
