/*
 * Keeps the step and its shapes in line with a resized picture. PrepareEffect takes the resolution
 * out of the effect's settings and puts it into the step, while ProcessShape rescales the active
 * shape items from the old drawable frame to the new one.
 */
#include "Applications/Daxen/Helpers/ResizeHelper.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {
namespace {

// Resolutions at or below this mean "keep the picture's".
constexpr double MIN_RESOLUTION = 1e-5;

} // namespace

SP<IApplyEffectHelper> ResizeHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<ResizeHelper>(timer, undo);
}

ResizeHelper::ResizeHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, s_applyWithMask_alphaStop)
{
}

void ResizeHelper::PrepareEffect(const IDaxenDrawer::IDataVideoList&, IEffectSettings::Ptr effect,
                                 SettingsCore& core) const
{
    AddApplySettings(*effect);
    auto& resize = dynamic_cast<ResizeSettings&>(*effect);
    // A request of 300 moves to the step and leaves -1.0 behind. As -1.0 is below the threshold,
    // preparing the same effect again does not overwrite the step's value.
    if (resize.resolution > MIN_RESOLUTION) {
        core.passThrough.resolution = resize.resolution;
        resize.resolution = -1.0;
    }
}

void ResizeHelper::ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                                IEffectSettings::Ptr)
{
    if (!frame)
        return;
    const Conf::FrameInfo from = shapes.GetDrawableFrameInfo();
    const Conf::FrameInfo to = frame->GetFrameInfo();
    // Equal frame descriptions mean there is nothing to scale, so the shapes are not stored again.
    if (from == to)
        return;
    for (const ShapeInfo& item : shapes.GetShapeActiveItems(ShapeType::ALL))
        shapes.SetShape(item.Resize(from, to), nullptr);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
