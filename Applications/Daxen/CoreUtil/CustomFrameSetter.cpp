/*
 * Swaps the current picture for a blank canvas and back through the undo store, and remembers in
 * between which shape items were hidden. SetCustomFrame hides the active items and adds the canvas
 * step; ResetCustomFrame resets the history and then shows the remembered items. Both touch
 * m_hidden only after their transaction block has closed without an exception. SwapHidden,
 * Serialize and Deserialize carry the list to and from a stored session.
 */
#include "Applications/Daxen/CoreUtil/CustomFrameSetter.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Applications/Daxen/Undo/IUndoManager.h"
#include "Platform/Proc/DataVideoFF.h"

#include <string>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

CustomFrameSetter::CustomFrameSetter(SP<IDaxenUndo>& undo) : m_undo(undo) {}

CustomFrameSetter::~CustomFrameSetter() = default;

void CustomFrameSetter::SetCustomFrame(const SP<CustomFrameSettings>& settings,
                                       std::vector<ShapeInfo>&& shapes)
{
    // Made before the transaction opens, so missing settings or a failed frame creation throw with
    // the history untouched.
    CanvasStep step = GenerateCustomFrame(settings);
    IDaxenUndo& store = Store();
    std::vector<ShapeInfo> hidden;
    {
        // Rolls back on an exception, so a failure leaves neither hidden items nor a lone step.
        const RAII::UniqueUndoTransactionGuard transaction(store.GetTransactionManager(), true);
        // The list has to be taken before the step is added, since the shapes placed on the canvas
        // must not be hidden with the old ones.
        hidden = store.GetShapeActiveItems(ShapeType::ALL);
        SetShapesVisible(hidden, false);
        if (shapes.empty())
            store.Add(step.settings, step.frame, SP<Proc::IDataVideo>(), MaskInfo());
        else
            store.AddWithShapes(step.settings, step.frame, std::move(shapes));
    }
    const std::lock_guard<std::mutex> lock(m_hiddenMutex);
    // The earlier list ends up in the local vector, which is declared before the lock and so
    // destroyed after the mutex is released.
    m_hidden.swap(hidden);
}

void CustomFrameSetter::ResetCustomFrame(const ResetSettings& request)
{
    IDaxenUndo& store = Store();
    {
        const RAII::UniqueUndoTransactionGuard transaction(store.GetTransactionManager(), true);
        store.Reset(request);
        // Comes after the reset, so that the visibility is written to the state the reset leads
        // to. Hidden() returns a copy, so the mutex is not held while the store works.
        SetShapesVisible(Hidden(), true);
    }
    std::vector<ShapeInfo> shown;
    const std::lock_guard<std::mutex> lock(m_hiddenMutex);
    // Swapping with an empty vector forgets the items; they are released after the lock, as in
    // SetCustomFrame.
    m_hidden.swap(shown);
}

void CustomFrameSetter::SwapHidden(std::vector<ShapeInfo>& hidden) noexcept
{
    const std::lock_guard<std::mutex> lock(m_hiddenMutex);
    m_hidden.swap(hidden);
}

std::vector<ShapeInfo> CustomFrameSetter::Hidden() const
{
    const std::lock_guard<std::mutex> lock(m_hiddenMutex);
    return m_hidden;
}

void CustomFrameSetter::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const SP<Quessa::ISerializerArray> items =
        serializer->CreateArray(SerializeNames::RenderingTypeGroupInfo::ITEMS);
    // The loop runs over one copy taken under the lock, so the list may change while the items are
    // being written.
    for (const ShapeInfo& item : Hidden())
        items->AddItem()->WriteObject(SerializeNames::RenderingTypeGroupInfo::ITEM, item);
}

void CustomFrameSetter::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const SP<const Quessa::ISerializerArray> items =
        serializer->GetArray(SerializeNames::RenderingTypeGroupInfo::ITEMS);
    if (!items)
        return;
    for (std::size_t i = 0; i < items->GetCount(); ++i) {
        // The handle makes the kind named by the node's class name; a missing node or an
        // unknown name is its error.
        ShapeInfo item;
        item.Deserialize(items->GetItem(i)->GetChild(SerializeNames::RenderingTypeGroupInfo::ITEM));
        // Locked for each item only after it has been read, so that no parsing happens under the
        // mutex.
        const std::lock_guard<std::mutex> lock(m_hiddenMutex);
        m_hidden.push_back(std::move(item));
    }
}

CustomFrameSetter::CanvasStep
CustomFrameSetter::GenerateCustomFrame(const SP<CustomFrameSettings>& settings)
{
    if (!settings)
        DAXEN_THROW(DaxenException("no custom frame settings to make a canvas from"));
    CanvasStep step;
    step.settings.customFrame = settings;
    step.settings.generalFrame.fileName = settings->fileName;
    step.frame = Proc::DataVideoFF::Create(settings->pixFmt, settings->frameInfo);
    step.frame->Fill(settings->color);
    return step;
}

void CustomFrameSetter::SetShapesVisible(const std::vector<ShapeInfo>& items, bool visible) const
{
    IDaxenUndo& store = Store();
    // Looked up before the loop, so a store without a manager fails before the first item is
    // stored, and does so even for an empty list.
    const IUndoManager* manager = store.GetUndoManager();
    if (!manager)
        DAXEN_THROW(DaxenException("the undo store has no undo manager to take the tool from"));
    for (const ShapeInfo& item : items) {
        if (!item)
            continue;
        // A copy of its own: the stored item is shared with earlier history states.
        ShapeInfo copy(*item.GetImpl());
        copy->SetVisible(visible);
        copy->SetCurrentTool(manager->GetCurrentToolID());
        store.SetShape(copy, SP<Proc::IDataVideo>());
    }
}

IDaxenUndo& CustomFrameSetter::Store() const
{
    // Checked at each use and not once in the constructor, because the pointer belongs to the
    // engine and can change between calls. The returned reference does not own the store.
    if (!m_undo)
        DAXEN_THROW(DaxenException("the custom frame setter has no undo store"));
    return *m_undo;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
