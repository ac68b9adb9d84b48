// The base mask, blender and lasso hiding of the refining painters.
#include "Applications/Daxen/Painters/RefineBase.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeType.h"
#include "Applications/Daxen/CoreUtil/PaintContours.h"
#include "Applications/Daxen/CoreUtil/PaintLasso.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <algorithm>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// Grows rect over every pixel where before (null: all zero) and after differ.
void GrowOverDifferences(const SP<Proc::IDataVideo>& before, const SP<Proc::IDataVideo>& after,
                         Proc::CropInfo& rect)
{
    const Proc::ConstPlaneView to = static_cast<const Proc::IDataVideo&>(*after).GetPlane(0);
    // Stands in for a null before: a copy of after, zeroed, has the same size, so one loop serves
    // both cases.
    const SP<Proc::IDataVideo> empty = before ? nullptr : after->Copy(Proc::IDataVideo::COPY_DEEP);
    if (empty)
        empty->FillPlane(0, 0);
    const Proc::ConstPlaneView from =
        static_cast<const Proc::IDataVideo&>(before ? *before : *empty).GetPlane(0);
    // Only the overlap of the two masks is compared; pixels outside it do not grow rect.
    const std::int32_t width = std::min(to.GetWidth(), from.GetWidth());
    const std::int32_t height = std::min(to.GetHeight(), from.GetHeight());
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* next = to.GetData() + std::int64_t(y) * to.GetPitch();
        const std::uint8_t* last = from.GetData() + std::int64_t(y) * from.GetPitch();
        for (std::int32_t x = 0; x < width; ++x)
            if (next[x] != last[x])
                rect.Apart(std::uint32_t(x), std::uint32_t(y));
    }
}

} // namespace

Blender::IBlender::Initializer RefineBlenderSettings()
{
    Blender::IBlender::Initializer settings(Blender::IBlender::Initializer::MASK_TYPE_FRAME,
                                            Proc::Color::White(0), false);
    settings.SetOpacity(166).SetRangeMin(255).SetRangeMax(0).SetHonestAlpha(true);
    return settings;
}

// Replaces base with the mask to refine, taken from an active lasso if there is one, otherwise
// from the contours of the current selection. Returns false, with base and changedRect untouched,
// when there is no lasso and the current mask's blender is not of the palette type. A palette mask
// made by some other tool raises an exception instead, also before either is changed.
bool PrepareRefineBase(IDaxenDrawer& drawer, const IDaxenUndo& undo, SP<Proc::IDataVideo>& base,
                       Proc::CropInfo& changedRect, const std::string& tool)
{
    const std::vector<ShapeInfo> lassos = drawer.GetShapeActiveItems(ShapeType::LASSO);
    if (!lassos.empty()) {
        SP<Proc::IDataVideo> lasso = drawer.CreateEmptyMask();
        // Paints into a fresh mask, so base still holds the old selection for the comparison that
        // follows. If base had pixels in columns 10 to 50 and the lasso covers 100 to 120, the
        // rectangle ends up spanning 10 to 120. Of several active lassos, the first is used.
        CoreUtil::PaintLasso(lassos.front(), lasso, changedRect, true);
        // The lasso replaces the whole mask, not only its own box: the stroke's record covers
        // every pixel it takes away as well, so that undo brings them back.
        GrowOverDifferences(base, lasso, changedRect);
        base = lasso;
        return true;
    }
    const MaskInfo current = undo.CopyMaskInfo(CURRENT_STEP);
    if (current.infoEx.blender.GetMaskType() != Blender::IBlender::Initializer::MASK_TYPE_PALETTE)
        return false;
    // The cast gives null both for absent settings and for those of another tool; the message
    // below tells the two apart.
    const auto* settings = dynamic_cast<const SettingsPainterSelCommonRemoveBackground*>(
        current.infoEx.painterSettings.get());
    if (!settings) {
        const SP<const ISettingsPainter>& made = current.infoEx.painterSettings;
        DAXEN_THROW(DaxenException(
            DAXEN_ERROR_MISSING_SECOND_INPUT,
            tool + " needs a selection made by the background-removal tools; the current one " +
                (made ? "was made by " + made->GetClassId() : "names no tool")));
    }
    SP<Proc::IDataVideo> outline = drawer.CreateEmptyMask();
    const SP<IMaskContours> contours = drawer.GetMaskContours({89, 90});
    CoreUtil::PaintContours(contours->GetMaskContours(settings->GetSmoothBoundary(), 90, 91),
                            outline, true);
    // Starts the rectangle inverted, lower bounds at the maximum and upper bounds at 0, so the
    // first differing pixel sets all four sides and nothing of the caller's earlier rectangle
    // remains.
    changedRect = Proc::CropInfo(0xFFFFFFFF, 0, 0xFFFFFFFF, 0);
    // Must come before base is reassigned: afterwards the outline would be compared with itself
    // and no difference found.
    GrowOverDifferences(base, outline, changedRect);
    base = outline;
    return true;
}

// Stores a hidden version of each lasso through SetShape, detached from its current tool. Null
// entries are skipped because the clone dereferences the item; an empty list leaves the history
// alone.
void HideLassos(IDaxenUndo& undo, const std::vector<ShapeInfo>& lassos)
{
    for (const ShapeInfo& lasso : lassos) {
        if (!lasso)
            continue;
        // A clone of its own: the stored item is shared with earlier history states.
        ShapeInfo hidden(*lasso.GetImpl());
        hidden->SetVisible(false);
        hidden->SetCurrentTool(IToolsId::NONE);
        undo.SetShape(hidden, SP<Proc::IDataVideo>());
    }
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
