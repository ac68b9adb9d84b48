/*
 * Applies shape edits to the per-item histories and answers queries on them. An edit is checked
 * first, then truncates the undo sequence, stores its frame, changes the item's history and,
 * except for an overwrite, adds a step to the undo manager; Announce then refreshes the derived
 * data and raises the events. Two things are derived from the current states, the cached active
 * list and the z index of visible items, and both must follow each change. Undo and redo reach
 * them through HandleChangeShapeItem, loading and taking over items through IndexItems. Loading
 * builds the new items aside before it touches the list.
 */
#include "Applications/Daxen/Undo/ShapeUndo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/UndoManager.h"

#include <glog/logging.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

namespace Kelvor {
namespace Daxen {

namespace {

// The source this file's drawer events name: its fixed name in the tree, the same on every build.
const char* const EVENT_SOURCE = "Applications/Daxen/Undo/ShapeUndo";

// Deserialize takes a node without KEY_ITEMS as nothing to read, so writing under another key
// would make sessions stored before load without shapes and without an error.
const std::string KEY_ITEMS = "Items";
const std::string KEY_NAME = "Name";
const std::string KEY_DATA = "Data";

ShapeInfo CloneOf(const ShapeInfo& shape)
{
    return ShapeInfo(shape.operator->());
}

// A clone whose saved mark is cleared: every new state is a change to save.
ShapeInfo UnsavedCloneOf(const ShapeInfo& shape)
{
    ShapeInfo clone = CloneOf(shape);
    clone->SetSaved(false);
    return clone;
}

[[noreturn]] void FailStored(const std::string& what)
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "Stored shape history: " + what));
}

// The count is passed in because SetShapesImpl reports against the number of items there would be
// at that point of its list, not the present one.
[[noreturn]] void FailUnknownId(unsigned int id, std::size_t count)
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "No shape item " + std::to_string(id) +
                                                              " among " + std::to_string(count)));
}

// Stacking places beyond the range new items are given have no meaning for the host, and a
// stored session holding one would not be read back.
bool IsValidZValue(double zValue)
{
    // Written as "within the limit" so that NaN fails too: a comparison with NaN is false. A NaN
    // must not get in, as it would break the ordering of m_visibleZ.
    return std::abs(zValue) <= InfoTypeBase::ZValueMax;
}

// A z value as messages quote it: every digit that tells it from the limit.
std::string ZValueText(double zValue)
{
    std::ostringstream text;
    // Seventeen significant digits tell any two doubles apart; with the default six, a value just
    // past the limit would be printed as the limit itself.
    text << std::setprecision(17) << zValue;
    return text.str();
}

// The caller's shape, once its stacking place is known to be usable.
const ShapeInfo& CheckedShape(const ShapeInfo& shape)
{
    // Returns the very reference it was given, so a caller can check and read in one expression,
    // before it has changed anything.
    if (!IsValidZValue(shape->GetZValue()))
        DAXEN_THROW(
            DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                           "Shape z value " + ZValueText(shape->GetZValue()) + " is out of range"));
    return shape;
}

} // namespace

// Both casts give null when the manager is not an UndoManager. The lock is then built from a null
// pointer, and OverwriteShape skips its Touch call.
ShapeUndo::ShapeUndo(FrameStorage* storage, const SP<IUndoManager>& undoManager)
    : m_storage(storage), m_undoManager(undoManager),
      m_storeLock(dynamic_cast<const UndoManager*>(undoManager.get())),
      m_frameUsers(dynamic_cast<UndoManager*>(undoManager.get()))
{
}

ShapeUndo::~ShapeUndo() = default;

void ShapeUndo::SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo)
{
    const UndoManager::Lock lock(m_storeLock);
    DrawableItemHandler::SetDrawableFrameInfo(frameInfo);
}

Conf::FrameInfo ShapeUndo::GetDrawableFrameInfo() const
{
    const UndoManager::Lock lock(m_storeLock);
    return DrawableItemHandler::GetDrawableFrameInfo();
}

ShapeUndoItem& ShapeUndo::ItemAt(unsigned int id) const
{
    // Also turns away negative indices that callers cast to unsigned: -1 becomes 4294967295, which
    // is past the end of the list.
    if (id >= m_shapeItems.size())
        FailUnknownId(id, m_shapeItems.size());
    return *m_shapeItems[id];
}

void ShapeUndo::SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame)
{
    // SetShapes and RemoveShapeAll arrive here with the lock already held, so UndoManager::Lock
    // must allow the same thread to take it again.
    const UndoManager::Lock lock(m_storeLock);
    const std::int32_t id = CheckedShape(shape)->GetIndex();
    ShapeUndoItem* history = nullptr;
    Index frameIndex = INDEX_NONE;
    if (id < 0) {
        // The caller's shape stays untouched: id and stacking place are set on a copy. The id is
        // the present list size, so the item must be appended before another one is created.
        ShapeInfo item = CloneOf(shape);
        item->SetIndex(static_cast<std::int32_t>(m_shapeItems.size()));
        item->SetZValue(GenerateNewZValue(item->GetZValue()));
        auto created = std::make_shared<ShapeUndoItem>(m_storage, item);
        // Room first, so that the append after the truncation cannot fail; grown by half
        // again, so that adding items costs no copy of the list each.
        if (m_shapeItems.size() == m_shapeItems.capacity())
            m_shapeItems.reserve(m_shapeItems.size() + m_shapeItems.size() / 2 + 8);
        // From here on the redo part is given up, which is why the item, its z value and the room
        // in the list were made ready above. With 8 items and a capacity of 8, the reserve asks
        // for 8 + 4 + 8 = 20.
        m_undoManager->Truncate();
        // The frame is stored before the item is appended, so a failure here leaves the list
        // without a half-made item.
        if (frame)
            frameIndex = m_storage->AddFrame(frame);
        created->Get(0).SetFrameIndex(frameIndex);
        m_shapeItems.push_back(created);
        // Without this registration an undo or redo of the item would not reach
        // HandleChangeShapeItem, and the active list and z index would keep the old state.
        created->RegisterEventHandler(static_cast<IDrawerEventHandler*>(this));
        history = created.get();
    } else {
        history = &ItemAt(static_cast<unsigned int>(id));
        // Tested before truncating, so that setting an unchanged shape does not cost the user the
        // redo steps. A given frame counts as a change even when the shape is equal.
        if (!frame && shape == history->GetCurrentState())
            return;
        m_undoManager->Truncate();
        // Read after truncating: truncation may let go of a frame the item no longer reaches.
        const Index previousFrame = history->Get(INDEX_NONE).GetFrameIndex();
        if (frame)
            frameIndex = m_storage->AddFrame(frame);
        history->Push(UnsavedCloneOf(shape));
        // INDEX_NONE as a position means the current entry, here the one just pushed; as a frame
        // index it means no frame. The new state first inherits the previous frame and is given
        // its own below if one was stored: with previous frame 3 and new frame 7 it ends at 7,
        // without a new frame at 3.
        history->Get(INDEX_NONE).SetFrameIndex(previousFrame);
    }
    if (frameIndex != INDEX_NONE)
        history->Get(INDEX_NONE).SetFrameIndex(frameIndex);
    Commit(*history);
}

void ShapeUndo::SetShapes(const std::vector<ShapeInfo>& shapes)
{
    const UndoManager::Lock lock(m_storeLock);
    // Declared after the lock, so it is destroyed first and the transaction ends while the store
    // is still locked.
    const RAII::UniqueUndoTransactionGuard guard(m_undoManager->GetTransactionManager(), true);
    SetShapesImpl(shapes);
}

void ShapeUndo::SetShapesImpl(const std::vector<ShapeInfo>& shapes)
{
    const UndoManager::Lock lock(m_storeLock);
    // Checked first, so that a bad entry late in the list leaves no items made before it.
    std::size_t count = m_shapeItems.size();
    // Replays how ids will be handed out. With 3 items and the indices -1, 3, 5, the first raises
    // count to 4, 3 is accepted because it names the item about to be made, and 5 raises an
    // exception. The order counts: 3 before -1 is refused.
    for (const ShapeInfo& shape : shapes) {
        const std::int32_t id = CheckedShape(shape)->GetIndex();
        if (id < 0)
            ++count;
        else if (std::size_t(id) >= count)
            FailUnknownId(static_cast<unsigned int>(id), count);
    }
    for (const ShapeInfo& shape : shapes)
        SetShape(shape, SP<Proc::IDataVideo>());
}

void ShapeUndo::OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame)
{
    const UndoManager::Lock lock(m_storeLock);
    // A negative index is refused here: overwriting needs an existing item and does not create
    // one.
    ShapeUndoItem& history = ItemAt(static_cast<unsigned int>(CheckedShape(shape)->GetIndex()));
    if (!frame && shape == history.GetCurrentState())
        return;
    // Truncates although no step is added, since the redo steps were made on top of the state
    // about to be replaced. The frame index is read afterwards, as in SetShape.
    m_undoManager->Truncate();
    Index frameIndex = history.Get(INDEX_NONE).GetFrameIndex();
    if (frame)
        frameIndex = m_storage->AddFrame(frame);
    auto& current = history.Get(INDEX_NONE);
    // The new frame is already stored at this point, so a failure to store it leaves the old state
    // in place.
    current.SetInfo(UnsavedCloneOf(shape));
    current.SetFrameIndex(frameIndex);
    // No AddItem call tells the manager about this change, so it has to hear separately that the
    // item may now name another frame.
    if (m_frameUsers)
        m_frameUsers->Touch(&history);
    Announce(history, false);
}

void ShapeUndo::RemoveShapeAll(ShapeType types)
{
    const UndoManager::Lock lock(m_storeLock);
    // Leaves before a transaction is opened when there is nothing visible to hide.
    if (GetShapeActiveItemCount(types) == 0)
        return;
    const RAII::UniqueUndoTransactionGuard guard(m_undoManager->GetTransactionManager(), true);
    RemoveShapeAllImpl(types, false);
}

void ShapeUndo::RemoveShapeAllImpl(ShapeType types, bool clearTool)
{
    const UndoManager::Lock lock(m_storeLock);
    // SetShape may be called inside this loop because current states carry their item's id: it
    // pushes onto that item and does not append to m_shapeItems, which would invalidate the
    // iteration.
    for (const auto& history : m_shapeItems) {
        const ShapeInfo& current = history->GetCurrentState();
        // The item's own kind only: a group is removed through the group bit, not its members.
        if (!current->IsVisible() || !Meets(types, current->GetShapeType()))
            continue;
        // Works on a clone because the visible state stays in the history, where undo finds it
        // again. As SetShape gets no frame, the hidden state keeps the frame of the visible one.
        ShapeInfo removed = CloneOf(current);
        removed->Remove(clearTool);
        SetShape(removed, SP<Proc::IDataVideo>());
    }
}

void ShapeUndo::RemoveShapeItemVideo(const ShapeInfo& shape)
{
    const UndoManager::Lock lock(m_storeLock);
    ShapeUndoItem& history = ItemAt(static_cast<unsigned int>(CheckedShape(shape)->GetIndex()));
    // The clone is made before truncating, so a failure to copy leaves the undo sequence alone.
    ShapeInfo state = UnsavedCloneOf(shape);
    m_undoManager->Truncate();
    history.Push(state);
    // Set explicitly, as this is the one edit that must not inherit the previous frame. Earlier
    // states keep their frame index, so undo shows the frame again. There is no test for an equal
    // shape either: losing the frame is the change.
    history.Get(INDEX_NONE).SetFrameIndex(INDEX_NONE);
    m_undoManager->AddItem(&history);
    Announce(history, false);
}

unsigned ShapeUndo::GetShapeItemCountImpl(ShapeType types, bool all) const
{
    unsigned count = 0;
    for (const auto& history : m_shapeItems) {
        // Through the plain pointer: the handle's arrow takes a reference an item.
        const ShapeInfoBase& current = *history->GetCurrentState().GetImpl();
        if ((all || current.IsVisible()) && current.In(types))
            ++count;
    }
    return count;
}

std::vector<ShapeInfo> ShapeUndo::GetShapeItemsImpl(ShapeType types, bool all) const
{
    std::vector<ShapeInfo> items;
    for (const auto& history : m_shapeItems) {
        const ShapeInfo& current = history->GetCurrentState();
        const ShapeInfoBase& item = *current.GetImpl();
        if ((all || item.IsVisible()) && item.In(types))
            items.push_back(current);
    }
    return items;
}

unsigned ShapeUndo::GetShapeItemCount(ShapeType types) const
{
    const UndoManager::Lock lock(m_storeLock);
    // The list size answers this without asking each state for its kinds; hidden items count too.
    if (types == ShapeType::ALL)
        return static_cast<unsigned>(m_shapeItems.size());
    return GetShapeItemCountImpl(types, true);
}

unsigned ShapeUndo::GetShapeActiveItemCount(ShapeType types) const
{
    const UndoManager::Lock lock(m_storeLock);
    return GetShapeItemCountImpl(types, false);
}

std::vector<ShapeInfo> ShapeUndo::GetShapeItems(ShapeType types) const
{
    const UndoManager::Lock lock(m_storeLock);
    return GetShapeItemsImpl(types, true);
}

std::vector<ShapeInfo> ShapeUndo::GetShapeActiveItems(ShapeType types) const
{
    const UndoManager::Lock lock(m_storeLock);
    return GetShapeItemsImpl(types, false);
}

int ShapeUndo::GetShapeItemCurrentDepth(unsigned int id) const
{
    const UndoManager::Lock lock(m_storeLock);
    return static_cast<int>(ItemAt(id).GetCurrentIndexImpl());
}

ShapeInfo ShapeUndo::GetShapeItemInfo(unsigned int id, unsigned int depth) const
{
    const UndoManager::Lock lock(m_storeLock);
    return ItemAt(id).Get(depth).GetInfo();
}

SP<Proc::IDataVideo> ShapeUndo::GetShapeItemVideo(unsigned int id, unsigned int depth) const
{
    const UndoManager::Lock lock(m_storeLock);
    const Index frameIndex = GetShapeItemVideoIndex(id, depth);
    // The storage is asked only for real indices; a state without a frame gives null.
    if (frameIndex == INDEX_NONE)
        return SP<Proc::IDataVideo>();
    return m_storage->GetFrame(frameIndex);
}

unsigned ShapeUndo::GetShapeItemVideoIndex(unsigned int id, unsigned int depth) const
{
    const UndoManager::Lock lock(m_storeLock);
    return ItemAt(id).Get(depth).GetFrameIndex();
}

Conf::FrameInfo ShapeUndo::GetVideoInfo(unsigned int id) const
{
    const UndoManager::Lock lock(m_storeLock);
    const Index frameIndex = GetShapeItemVideoIndex(id, INDEX_NONE);
    if (frameIndex == INDEX_NONE)
        return Conf::FrameInfo();
    return m_storage->GetFrameInfo(frameIndex);
}

void ShapeUndo::LocaleChanged(const std::string& locale)
{
    const UndoManager::Lock lock(m_storeLock);
    // Only an item whose LocaleChanged returns true makes the cached list stale. No event is
    // raised here.
    for (const auto& history : m_shapeItems)
        if (history->LocaleChanged(locale))
            m_activeItems.reset();
}

bool ShapeUndo::IsSaved() const
{
    const UndoManager::Lock lock(m_storeLock);
    for (const auto& history : m_shapeItems) {
        if (!history->IsSaved())
            return false;
    }
    return true;
}

void ShapeUndo::SetSaved(bool saved)
{
    const UndoManager::Lock lock(m_storeLock);
    // The marked states are clones.
    m_activeItems.reset();
    for (const auto& history : m_shapeItems) {
        if (history->IsSaved() != saved)
            history->SetSaved(saved);
    }
}

double ShapeUndo::GenerateNewZValue(double zValue) const
{
    // A z value within the tolerance of 0 asks for a place to be chosen; others are kept as given,
    // even when another item already has the same one.
    if (zValue < -SHAPE_TOLERANCE || zValue > SHAPE_TOLERANCE)
        return zValue;
    // One below the minimum stands for "nothing visible". TopZValueByWalk starts from the same
    // floor, which the comparison below relies on.
    double top = InfoTypeBase::ZValueMin - 1.0;
    if (!m_visibleZ.empty())
        top = std::max(top, *m_visibleZ.rbegin());
    // Checks the index against a full walk in builds with assertions on. It fails when a current
    // state changed without IndexItem being run for its item.
    assert(top == TopZValueByWalk());
    // Nothing stacked yet: start in the middle, so that items can go both above and below.
    if (InfoTypeBase::ZValueMin > top)
        return (InfoTypeBase::ZValueMax - InfoTypeBase::ZValueMin) * 0.5;
    // With the topmost visible item at 5 the new one gets 6. At the upper limit it gets the limit
    // itself and shares that place, which m_visibleZ allows as a multiset.
    const double above = top + 1.0;
    if (above > InfoTypeBase::ZValueMax) {
        LOG(ERROR) << "ZValue for new ShapeInfo item is greater than maximum allowed! Shape "
                      "items count is "
                   << m_shapeItems.size() << ".";
        return InfoTypeBase::ZValueMax;
    }
    return above;
}

double ShapeUndo::TopZValueByWalk() const
{
    double top = InfoTypeBase::ZValueMin - 1.0;
    for (const auto& history : m_shapeItems) {
        const ShapeInfoBase& current = *history->GetCurrentState().GetImpl();
        if (current.IsVisible() && current.GetZValue() > top)
            top = current.GetZValue();
    }
    return top;
}

// Keeps one rule: m_itemZ[id] has a value exactly when m_visibleZ holds an entry for that item,
// and the two values are equal. The old entry is taken out by the remembered value, since the
// item's state has already changed by now.
void ShapeUndo::IndexItem(std::size_t id)
{
    // An event may carry an index that is not in the list; there is nothing to index for it.
    if (id >= m_shapeItems.size())
        return;
    if (m_itemZ.size() < m_shapeItems.size())
        m_itemZ.resize(m_shapeItems.size());
    std::optional<double>& indexed = m_itemZ[id];
    if (indexed) {
        // Erases through an iterator to remove a single entry. Erasing by value would drop every
        // equal one: with two items at 5, hiding one would lose the other as well.
        m_visibleZ.erase(m_visibleZ.find(*indexed));
        indexed.reset();
    }
    const ShapeInfoBase& current = *m_shapeItems[id]->GetCurrentState().GetImpl();
    if (current.IsVisible()) {
        m_visibleZ.insert(current.GetZValue());
        indexed = current.GetZValue();
    }
}

void ShapeUndo::IndexItems()
{
    // Both are cleared together. A leftover value in m_itemZ would make IndexItem look for an
    // entry that is gone and erase an invalid iterator.
    m_visibleZ.clear();
    m_itemZ.clear();
    for (std::size_t id = 0; id < m_shapeItems.size(); ++id)
        IndexItem(id);
}

void ShapeUndo::Commit(ShapeUndoItem& history)
{
    m_undoManager->AddItem(&history);
    Announce(history, true);
}

std::shared_ptr<const std::vector<ShapeInfo>> ShapeUndo::GetActiveItems() const
{
    const UndoManager::Lock lock(m_storeLock);
    // Built on demand and handed out as shared and const. A later change resets the member pointer
    // alone, so a caller still holding the list keeps it unchanged.
    if (!m_activeItems)
        m_activeItems = std::make_shared<const std::vector<ShapeInfo>>(
            GetShapeItemsImpl(ShapeType::ALL, false));
    return m_activeItems;
}

// Reached through the registration of each item. The derived data is refreshed before the event is
// passed on, so that a handler asking for active items does not get the old list.
void ShapeUndo::HandleChangeShapeItem(const DrawerEventShapeItem& event)
{
    m_activeItems.reset();
    // Every change of an item's current state is announced: an undo or a redo of it here.
    if (event.shape && event.shape->GetIndex() >= 0)
        IndexItem(std::size_t(event.shape->GetIndex()));
    DrawerEventForwarder::HandleChangeShapeItem(event);
}

// Expects the history to be changed already. With clone the event carries a copy of the current
// state, without it the stored state itself. The shape event goes out before the one that reports
// something to save.
void ShapeUndo::Announce(const ShapeUndoItem& history, bool clone)
{
    m_activeItems.reset();
    const ShapeInfo& current = history.GetCurrentState();
    // Relies on every state of an item carrying the item's position in the list as its index;
    // ReadStoredItems checks stored states for the same.
    IndexItem(std::size_t(current->GetIndex()));
    const IDrawerEventHandler::DrawerEventShapeItem shapeEvent(
        clone ? CloneOf(current) : current, IDrawerEventHandler::REASON_CHANGE,
        IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(
        *this, [&](IDrawerEventHandler& handler) { handler.HandleChangeShapeItem(shapeEvent); });
    const IDrawerEventHandler::DrawerEventChangeToSave saveEvent(
        IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(
        *this, [&](IDrawerEventHandler& handler) { handler.HandleChangeToSave(saveEvent); });
}

void ShapeUndo::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const UndoManager::Lock lock(m_storeLock);
    const SP<Quessa::ISerializerArray> items = serializer->CreateArray(KEY_ITEMS);
    // The order of the array matters: the reader derives each id from the position and then
    // compares name and states with it.
    for (const auto& history : m_shapeItems) {
        const SP<Quessa::ISerializer> node = items->AddItem();
        node->WriteString(KEY_NAME, history->GetMultiName());
        node->WriteObject(KEY_DATA, *history);
    }
}

// Returns finished items without touching any member, so a bad record halfway through leaves
// nothing behind.
std::vector<std::shared_ptr<ShapeUndoItem>>
ShapeUndo::ReadStoredItems(const Quessa::ISerializerArray& nodes, std::size_t firstId,
                           FrameStorage* storage)
{
    std::vector<std::shared_ptr<ShapeUndoItem>> read;
    read.reserve(nodes.GetCount());
    for (std::size_t i = 0; i < nodes.GetCount(); ++i) {
        const SP<const Quessa::ISerializer> node = nodes.GetItem(i);
        // Ids continue after the items already present. With 2 items in the list the first stored
        // one must be named and indexed as 2, so a form written from id 0 fits only an empty
        // history.
        const std::size_t id = firstId + i;
        const std::string item = "item " + std::to_string(id);
        const std::string expectedName = ShapeUndoItem::MultiNameOf(static_cast<std::uint32_t>(id));
        // The name must follow from the id: the undo manager finds stored steps by it, and a
        // later new item would otherwise be given a name already taken.
        const std::string name = node->ReadString(KEY_NAME, "");
        if (name != expectedName)
            FailStored(item + " is named '" + QuoteStoredText(name) + "', not '" + expectedName +
                       "'");
        auto history = std::make_shared<ShapeUndoItem>(storage, name);
        try {
            node->ReadObject(KEY_DATA, *history);
        } catch (const std::exception& error) {
            // The record's own reason, with the item it belongs to.
            DAXEN_THROW(DaxenException(ErrorCodeOf(error), "Stored shape history: " + item + ": " +
                                                               DescriptionOf(error)));
        }
        const std::size_t count = history->GetItemCount();
        if (count == 0)
            FailStored(item + " has no state");
        // Every state is checked, not just the current one, because undo and redo can make any of
        // them current later.
        for (std::size_t depth = 0; depth < count; ++depth) {
            const ShapeInfo& state = history->Get(static_cast<Index>(depth)).GetInfo();
            const std::string where = "state " + std::to_string(depth) + " of " + item;
            if (!state)
                FailStored(where + " holds no shape");
            // The sign is tested before the cast, so a negative index is not compared as a huge
            // unsigned number.
            if (state->GetIndex() < 0 || std::size_t(state->GetIndex()) != id)
                FailStored(where + " claims id " + std::to_string(state->GetIndex()));
            if (!IsValidZValue(state->GetZValue()))
                FailStored(where + " has the z value " + ZValueText(state->GetZValue()));
        }
        // Needs the frames to be in the storage already, so the storage has to be read before the
        // shapes. CheckStored passes null and skips this.
        if (storage)
            history->CheckFrameIndices(storage->GetCount());
        read.push_back(std::move(history));
    }
    return read;
}

void ShapeUndo::CheckStored(const SP<const Quessa::ISerializer>& serializer)
{
    const SP<const Quessa::ISerializerArray> nodes =
        serializer ? serializer->GetArray(KEY_ITEMS) : SP<const Quessa::ISerializerArray>();
    // Checks with first id 0, as for a history without items, and drops the result.
    if (nodes)
        ReadStoredItems(*nodes, 0, nullptr);
}

void ShapeUndo::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const UndoManager::Lock lock(m_storeLock);
    if (!serializer)
        return;
    const SP<const Quessa::ISerializerArray> nodes = serializer->GetArray(KEY_ITEMS);
    if (!nodes)
        return;
    const std::vector<std::shared_ptr<ShapeUndoItem>> read =
        ReadStoredItems(*nodes, m_shapeItems.size(), m_storage);
    m_activeItems.reset();
    // Reserving first means the appends below cannot fail for lack of memory after some items were
    // added.
    m_shapeItems.reserve(m_shapeItems.size() + read.size());
    for (const auto& history : read) {
        m_shapeItems.push_back(history);
        history->RegisterEventHandler(static_cast<IDrawerEventHandler*>(this));
        m_undoManager->SetAvailableItem(history.get());
    }
    // No events are raised for loaded items, so the z index is rebuilt here instead of through
    // Announce.
    IndexItems();
}

void ShapeUndo::TakeItems(ShapeUndo& source)
{
    // This is the lock of the receiving store; source's own is not taken here, so the caller must
    // see that nothing else uses source meanwhile.
    const UndoManager::Lock lock(m_storeLock);
    if (!m_shapeItems.empty())
        FailStored("items are taken only into a history without items");
    m_activeItems.reset();
    source.m_activeItems.reset();
    m_shapeItems.swap(source.m_shapeItems);
    for (const auto& history : m_shapeItems) {
        // The old registration has to go, or later changes would still be reported to source,
        // which no longer has the item.
        history->UnregisterEventHandler(static_cast<IDrawerEventHandler*>(&source));
        history->RegisterEventHandler(static_cast<IDrawerEventHandler*>(this));
        // The frame indices in the states stay as they are; just the storage they refer to
        // changes.
        history->RebindStorage(m_storage);
        m_undoManager->SetAvailableItem(history.get());
    }
    IndexItems();
    // Source's list is empty after the swap, so this clears its z index.
    source.IndexItems();
}

} // namespace Daxen
} // namespace Kelvor
