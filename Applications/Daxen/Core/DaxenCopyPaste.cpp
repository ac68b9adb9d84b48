// Cutting the selection, pasting an item and drawing shapes into the picture. Each command
// holds the history gate, so it waits for a running application and acts on its committed step.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IShapeRenderer.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/Exception.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/throw_exception.hpp>
#include <glog/logging.h>

#include <exception>
#include <functional>
#include <typeinfo>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// One undo step for body, closed on every way out: what body added before a failure stays.
void InOneTransaction(IDaxenUndo& history, const std::function<void()>& body)
{
    IUndoTransactionManager& transactions = history.GetTransactionManager();
    transactions.TransactionStart();
    std::exception_ptr failure;
    try {
        body();
    } catch (...) {
        failure = std::current_exception();
    }
    transactions.TransactionCommit();
    if (failure)
        std::rethrow_exception(failure);
}

EffectsSettings CopyPasteEffects()
{
    EffectsSettings effects;
    effects.package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE;
    effects.statistic.name = IStatisticsEventHandler::NAME_COPYPASTE_APPLIED;
    return effects;
}

bool SameGeometry(const Conf::FrameInfo& a, const Conf::FrameInfo& b)
{
    return a.width == b.width && a.height == b.height && a.aspectX == b.aspectX &&
           a.aspectY == b.aspectY;
}

// The start of a union of drawn rectangles: its far edges lie before its near ones, so the
// first rectangle united into it is taken as it is.
constexpr ROI EMPTY_UNION(0x1FFFFFFF, 0x1FFFFFFF, static_cast<std::int32_t>(0xC0000000u),
                          static_cast<std::int32_t>(0xC0000000u));

} // namespace

void DaxenImpl::Cut(SP<const IEffectSettings> settings)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const ScopedHistoryAction action(*this, CoreAction::COPYPASTE);
    const auto* cut = dynamic_cast<const CutSettings*>(settings.get());
    if (!cut)
        BOOST_THROW_EXCEPTION(std::bad_cast());
    // Cut settings read back from storage have no outline to cut along.
    const IMaskContours* outline = cut->GetMaskContours();
    if (!outline)
        DAXEN_THROW(DaxenException("Cut: the cut settings hold no selection outline"));
    const SP<Proc::IDataVideo> frame = outline->Cut(undo->GetVideo(CURRENT_STEP));

    EffectsSettings effects = CopyPasteEffects();
    effects.package.SetCurrentTool(GetCurrentTool());
    effects.SetEffectsConst({settings});
    undo->Add(PrepareFrameInfo(undo->GetSettings(CURRENT_STEP), effects), frame, nullptr,
              MaskInfo());
}

void DaxenImpl::Paste(const ShapeInfo& item, const SP<Proc::IDataVideo>& canvas)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const ScopedHistoryAction action(*this, CoreAction::COPYPASTE);
    try {
        // The statistics describe the stored item: the host's own keeps no id in the history.
        const ShapeInfo stored = PasteImpl(item, canvas);
        // The paste is committed by now: a failure to describe it is logged, and the paste is
        // not reported as failed. Hosts count pastes by this event, so it goes out for every
        // one, without parameters where the item has none to give.
        Params params;
        try {
            (void)GetShapeStatParams(stored, params);
        } catch (const std::exception& error) {
            LOG(WARNING) << "Cannot build the statistics of a paste: " << DescriptionOf(error);
            params.clear();
        }
        StatisticsHandlers().PerformForEachEventHandler([&](IStatisticsEventHandler& handler) {
            handler.Track(IStatisticsEventHandler::NAME_PASTE_APPLIED, params);
        });
    } catch (...) {
        try {
            ThrowEventForCurrent(CoreAction::COPYPASTE);
        } catch (...) {
            LOG(ERROR) << "A core handler failed on the report of a failed paste: "
                       << boost::current_exception_diagnostic_information();
        }
    }
}

ShapeInfo DaxenImpl::PasteImpl(const ShapeInfo& item, const SP<Proc::IDataVideo>& canvas)
{
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    // Checked before the history is touched, so a refused paste leaves no half step.
    if (!canvas)
        DAXEN_THROW(DaxenException("Paste: no canvas"));
    if (!item)
        DAXEN_THROW(DaxenException("Paste: no item"));
    // The step shares the canvas's pixels: the host hands the canvas over.
    const SP<Proc::IDataVideo> frame = canvas->Copy(Proc::IDataVideo::COPY_SHARED);
    const Conf::FrameInfo before = undo->GetVideoInfo(CURRENT_STEP);
    const Conf::FrameInfo after = frame->GetFrameInfo();

    ShapeInfo stored;
    InOneTransaction(*undo, [&] {
        EffectsSettings effects = CopyPasteEffects();
        effects.package.SetCurrentTool(IToolsId::COPYPASTE);
        undo->Add(PrepareFrameInfo(undo->GetSettings(CURRENT_STEP), effects), frame, nullptr,
                  MaskInfo());

        // The host's handle shares the item and sees it hidden too.
        ShapeInfo pasted(item);
        pasted->SetVisible(false);
        SetShape(pasted, nullptr);
        const std::int32_t index = pasted->GetIndex();
        const unsigned id =
            index >= 0 ? static_cast<unsigned>(index) : undo->GetShapeItemCount(ShapeType::ALL) - 1;
        stored = undo->GetShapeItemInfo(id, CURRENT_STEP);

        if (SameGeometry(before, after))
            return;
        // A canvas grown to the left or upwards moves every item by the growth.
        const PositionType& position = pasted->GetPosition();
        const std::int32_t offsetX = position.GetX() < 0 ? before.width - after.width : 0;
        const std::int32_t offsetY = position.GetY() < 0 ? before.height - after.height : 0;
        const ROI crop(offsetX, offsetY, after.width, after.height);
        for (const ShapeInfo& shape : undo->GetShapeActiveItems(ShapeType::ALL))
            SetShape(shape.Crop(before, crop), nullptr);
    });
    return stored;
}

void DaxenImpl::ApplyShape(const IShapeRenderer& renderer)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const ScopedHistoryAction action(*this, CoreAction::APPLY_SHAPE);
    try {
        // The picture without the selection overlay, which must not be burnt in; null when the
        // render failed, which reported itself.
        const SP<Proc::IDataVideo> shown = GetVideoPure();
        if (!shown)
            return;
        // A frame of its own: a renderer that draws in place must not reach the step's pixels,
        // which the output converter may hand on unchanged.
        SP<Proc::IDataVideo> picture = shown->Copy(Proc::IDataVideo::COPY_DEEP);
        const Conf::FrameInfo start = picture->GetFrameInfo();
        ROI drawnArea = EMPTY_UNION;
        std::vector<ShapeInfo> drawn;
        std::vector<ShapeInfo> undrawn;
        for (const ShapeInfo& item : undo->GetShapeActiveItems(ShapeType::ALL)) {
            const IShapeRenderer::Rendered rendered = renderer.Render(picture, item);
            if (!rendered.frame) {
                undrawn.push_back(item);
                continue;
            }
            picture = rendered.frame;
            drawnArea.Unite(rendered.area);
            // Burnt in: the item stays in the shape history, hidden.
            ShapeInfo hidden(*item.GetImpl());
            hidden->SetVisible(false);
            drawn.push_back(hidden);
        }
        if (drawn.empty())
            return;
        if (!SameGeometry(picture->GetFrameInfo(), start))
            for (const ShapeInfo& item : undrawn)
                drawn.push_back(item.Crop(start, drawnArea));

        InOneTransaction(*undo, [&] {
            Add(PrepareFrameInfo(undo->GetSettings(CURRENT_STEP), SettingsCore()), picture, nullptr,
                MaskInfo());
            for (const ShapeInfo& item : drawn)
                SetShape(item, nullptr);
        });
    } catch (...) {
        try {
            try {
                throw;
            } catch (const Exception& error) {
                LOG(WARNING) << "Applying the shapes failed: "
                             << boost::diagnostic_information(error);
            } catch (...) {
                const std::string text = boost::current_exception_diagnostic_information();
                LOG(WARNING) << "Applying the shapes failed: " << (text.empty() ? "<empty>" : text);
            }
            ThrowEventForCurrent(CoreAction::APPLY_SHAPE);
        } catch (...) {
            LOG(ERROR) << "A core handler failed on the report of failed shape application: "
                       << boost::current_exception_diagnostic_information();
        }
    }
}

} // namespace Daxen
} // namespace Kelvor
