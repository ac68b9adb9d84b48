/*
 * Transposes the active shape items along with the picture. The settings and one drawable frame
 * are read first, then each item, whatever its shape type, is replaced through SetShape by its
 * transposed form.
 */
#include "Applications/Daxen/Helpers/TransposeHelper.h"

#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> TransposeHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<TransposeHelper>(timer, undo);
}

TransposeHelper::TransposeHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, s_applyWithMask_alphaStop)
{
}

void TransposeHelper::ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>&,
                                   IEffectSettings::Ptr effect)
{
    const auto& transpose =
        dynamic_cast<const Proc::SettingsEffectTranspose&>(effect->GetEffectSettings());
    // Held by value, so all items are turned against the same frame.
    const Conf::FrameInfo drawable = shapes.GetDrawableFrameInfo();
    for (const ShapeInfo& item : shapes.GetShapeActiveItems(ShapeType::ALL))
        shapes.SetShape(item.Transpose(drawable, transpose), nullptr);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
