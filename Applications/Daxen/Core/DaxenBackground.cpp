// Background images and the composition of the foreground item into the picture.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreUtil/BackgroundCompose.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// The alpha helper of the factory; holder keeps it alive.
const Helpers::AlphaHelper& AlphaTools(const Helpers::ApplyEffectHelperFactory& factory,
                                       SP<Helpers::IApplyEffectHelper>& holder)
{
    // The returned reference points into holder, so the caller must keep holder as long as it uses
    // the result. The cast throws std::bad_cast if the factory gives a helper of another type.
    holder = factory.Create(Helpers::IApplyEffectHelper::ALPHA_HELPER);
    return dynamic_cast<const Helpers::AlphaHelper&>(*holder);
}

} // namespace

ShapeInfo DaxenImpl::VisibleForeground() const
{
    const std::vector<ShapeInfo> items = undo->GetShapeActiveItems(ShapeType::FOREGROUND);
    // Searched from the back: when several foreground items are visible, the last in the list
    // wins. With none visible the result is an empty ShapeInfo, which callers test before use.
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if ((*item)->IsVisible())
            return *item;
    return ShapeInfo();
}

// Without a visible item or its frame the current picture comes back as it is, and it may be null.
// No gate is taken here; ApplyForeground calls this with its hold already in place.
SP<Proc::IDataVideo> DaxenImpl::BlendBackground() const
{
    SP<Proc::IDataVideo> picture = undo->GetVideo(CURRENT_STEP);
    const ShapeInfo item = VisibleForeground();
    if (!item || !picture)
        return picture;
    const SP<Proc::IDataVideo> foreground =
        undo->GetShapeItemVideo(static_cast<unsigned int>(item->GetIndex()), CURRENT_STEP);
    if (!foreground)
        return picture;

    const CoreUtil::ForegroundPose pose = CoreUtil::ForegroundPoseOf(item);
    SP<Helpers::IApplyEffectHelper> holder;
    return CoreUtil::ComposeForeground(picture, foreground, pose, AlphaTools(helperFactory, holder),
                                       timer.get());
}

void DaxenImpl::ApplyForeground()
{
    const CommandHold alive(*this);
    // Reads and the new step under one hold: an application cannot change the picture or the
    // item between the composition and its commit.
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const ShapeInfo item = VisibleForeground();
    // BlendBackground would answer a missing item or frame with the plain picture, and a step that
    // changes nothing would be added. Here both cases are errors, raised before the history is
    // touched.
    if (!item)
        DAXEN_THROW(DaxenException("no visible foreground item to apply"));
    const SP<Proc::IDataVideo> foreground =
        undo->GetShapeItemVideo(static_cast<unsigned int>(item->GetIndex()), CURRENT_STEP);
    if (!foreground)
        DAXEN_THROW(DaxenException("the foreground item has no frame"));
    SP<Helpers::IApplyEffectHelper> holder;
    const Helpers::AlphaInfo alpha = AlphaTools(helperFactory, holder).GetAlphaInfo(foreground);
    // A maximum alpha of 0 means that no pixel of the item would show. A frame without alpha
    // passes, whatever max holds.
    if (alpha.present && alpha.max == 0)
        DAXEN_THROW(DaxenException("the foreground item is entirely transparent"));

    const SP<Proc::IDataVideo> frame = BlendBackground();
    SettingsCore step = IDaxen::PrepareFrameInfo(undo->CopySettings(CURRENT_STEP), SettingsCore());
    step.background = nullptr;
    step.effects.package.SetCurrentTool(IToolsId::BACKGROUND_ERASE);
    // A copy is hidden, not the item itself, so the item in the history stays visible until
    // SetShape stores the change.
    ShapeInfo hidden(*item.GetImpl());
    hidden->SetVisible(false);

    MaskInfo info;
    info.infoEx = MaskInfo::MaskInfoEx(Blender::IBlender::Initializer(
        Blender::IBlender::Initializer::MASK_TYPE_PALETTE, Proc::Color::Black(0), false));
    // Committed also when the item cannot be stored: the flattened step stays, as every
    // transaction of the engine does.
    IUndoTransactionManager& transactions = GetTransactionManager();
    transactions.TransactionStart();
    try {
        // The picture now contains the item, so the item must be hidden in the same transaction;
        // left visible, it would be composed over the picture a second time.
        undo->Add(step, frame, nullptr, info);
        SetShape(hidden, nullptr);
    } catch (...) {
        transactions.TransactionCommit();
        throw;
    }
    transactions.TransactionCommit();
}

SP<Proc::IDataVideo> DaxenImpl::GetBackground(const ioPath& path) const
{
    return undo->GetBackground(path);
}

} // namespace Daxen
} // namespace Kelvor
