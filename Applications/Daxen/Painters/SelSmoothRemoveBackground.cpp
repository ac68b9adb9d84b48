// The smooth background-removal painter.
#include "Applications/Daxen/Painters/SelSmoothRemoveBackground.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeType.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/RefineBase.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/pointer_cast.hpp>
#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {
namespace Painters {

IDaxenPainter* DaxenPainterSelSmoothRemoveBackground::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelSmoothRemoveBackground(init);
}

DaxenPainterSelSmoothRemoveBackground::DaxenPainterSelSmoothRemoveBackground(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelSmooth(init),
      smoothSettings(boost::dynamic_pointer_cast<const SettingsPainterSelSmooth>(init.settings))
{
}

void DaxenPainterSelSmoothRemoveBackground::Start(int /*x*/, int /*y*/)
{
    if (PrepareRefineBase(drawer, *undo, alpha, changedRect, smoothSettings->GetClassId())) {
        FitClipToMask();
        // The outline (or the lasso) is the stroke's own: a commit of another tool landing
        // before this stroke's keeps its pixels but for the ones the stroke paints.
        strokeBase = alpha->Copy(Proc::IDataVideo::COPY_DEEP);
        alphaRect.Align(changedRect);
        statisticSettings.name.clear();
    }
}

void DaxenPainterSelSmoothRemoveBackground::Save(bool force)
{
    if (!changed && !force)
        return;
    if (FixTransparency(true))
        return;
    // Committed however the save ends: the engine never rolls a stroke back.
    const RAII::CommittedUndoTransaction transaction(undo->GetTransactionManager());
    HideLassos(*undo, drawer.GetShapeActiveItems(ShapeType::LASSO));
    Proc::CropInfo rect = changedRect;
    const SP<Proc::IDataVideo> mask = MaskToCommit(rect);
    MaskInfo maskInfo;
    maskInfo.SetRect(rect);
    // A clone: the host goes on changing the tool's settings object after the stroke.
    maskInfo.infoEx = MaskInfo::MaskInfoEx(
        smoothSettings ? SP<const ISettingsPainter>(smoothSettings->Clone()) : nullptr,
        RefineBlenderSettings());
    undo->AddMask(mask, maskInfo);
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
