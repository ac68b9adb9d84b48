// The lasso and polygon selection.
#include "Applications/Daxen/Painters/SelLasso.h"

#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/ContourToFrame.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

IDaxenPainter* DaxenPainterSelLasso::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelLasso(init);
}

DaxenPainterSelLasso::DaxenPainterSelLasso(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), settings(init.settings), brush(init.brush)
{
}

IDaxenDrawer::PaintPatch DaxenPainterSelLasso::PaintXY(int x, int y)
{
    points.push_back(OutlinePoint(x, y));
    return {};
}

void DaxenPainterSelLasso::Save(bool /*force*/)
{
    // A triangle's three corners and the first again are the least closed outline.
    if (points.size() < 4 || points.back() != points.front())
        return;
    ++paintedCount;
    const SP<Proc::IDataVideo> target = CreateAlpha(false);
    // Null for a picture without alpha: then every pixel may be selected.
    const SP<Proc::IDataVideo> source = CoreUtil::AlphaPlane(undo->GetVideo(CURRENT_STEP), nullptr);
    const auto value = static_cast<unsigned char>(brush->GetIndex() & 0xFF);
    const Proc::CropInfo rect = CoreUtil::ContourToFrame(target, points, value, source);
    if (rect.left >= rect.right)
        return;
    undo->AddMask(target, PaintedMaskInfo(rect, settings));
}

SP<Proc::IDataVideo> DaxenPainterSelLasso::GetVideo(bool /*drawColour*/) const
{
    return nullptr;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
