// ShapeUndo: the shape items of one picture, each with a history of its own, as the undo store
// exposes them: ids, stacking, saved state, undo steps, drawer events and the stored form.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Interfaces/DrawableItemHandler.h"
#include "Applications/Daxen/Interfaces/IDaxenShape.h"
#include "Applications/Daxen/Undo/DrawerEventForwarder.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/IUndoManager.h"
#include "Applications/Daxen/Undo/ShapeUndoItem.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class UndoManager;

// An item's id is its position in the list and the index of its info record: ids run from 0
// in creation order and are never reused, since items are never dropped (removing one pushes
// a hidden state, so that undo brings it back). Every change is one participant step of the
// undo manager, so shape changes interleave with the picture's steps in one undo sequence.
//
// Ids and depths the caller passes are checked: an id that names no item, a depth that names
// no state of it, or a shape whose z value lies beyond +-ZValueMax, is a DaxenException
// (DAXEN_ERROR_FRAME_STORAGE) and changes nothing.
// Threads: no lock of its own; each public call holds the store's lock (UndoManager::Lock) when
// its manager is the store's, so the store's lock is always taken before the handler lists of
// its histories. Its events go up the store's chain and are delivered by the undo manager after
// that lock is released.
class ShapeUndo : public virtual IDaxenShape,
                  public DrawerEventForwarder,
                  public virtual Quessa::ISerializable,
                  private DrawableItemHandler {
public:
    // storage: the undo store's frame storage, shared by every item, not owned. undoManager:
    // the undo store's manager, which every change registers with.
    ShapeUndo(FrameStorage* storage, const SP<IUndoManager>& undoManager);
    ShapeUndo(const ShapeUndo&) = delete;
    ShapeUndo& operator=(const ShapeUndo&) = delete;
    ~ShapeUndo() override;

    // Not kept here: both raise std::logic_error "Undefined operation"; the undo store answers
    // them itself.
    void SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo) override;
    Conf::FrameInfo GetDrawableFrameInfo() const override;

    // A shape whose index is negative becomes a new item with the next id and, when its z
    // value is 0, a place one above the topmost visible item; otherwise it is a new state of
    // the item with that id (nothing happens when frame is null and shape equals the current
    // state). A state without a frame of its own keeps the frame of the state before it.
    void SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) override;
    // SetShape for each with no frame, as one undo step unless a transaction is already open.
    void SetShapes(const std::vector<ShapeInfo>& shapes) override;
    // The same without a transaction of its own.
    void SetShapesImpl(const std::vector<ShapeInfo>& shapes);
    // Replaces the current state of the item in place: no undo step of its own, so it is
    // undone together with the step that made the current state.
    void OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) override;
    // Hides every visible item of the given kinds, as one undo step.
    void RemoveShapeAll(ShapeType types) override;
    // The same without a transaction; clearTool is passed to each item's Remove.
    void RemoveShapeAllImpl(ShapeType types, bool clearTool);
    // A new state of the item without a frame.
    void RemoveShapeItemVideo(const ShapeInfo& shape) override;

    // ALL counts every item; other masks count the items whose current state is of those
    // kinds. The active forms count visible items only. Lists are in id order and share the
    // stored states.
    unsigned GetShapeItemCount(ShapeType types) const override;
    unsigned GetShapeActiveItemCount(ShapeType types) const override;
    std::vector<ShapeInfo> GetShapeItems(ShapeType types) const override;
    std::vector<ShapeInfo> GetShapeActiveItems(ShapeType types) const override;
    // GetShapeActiveItems of every kind, as one list kept from one call to the next until an
    // item changes: what the undo store announces with each change of the picture.
    std::shared_ptr<const std::vector<ShapeInfo>> GetActiveItems() const;

    // Depth: the position of a state in the item's history; 0xFFFFFFFF is the current one.
    int GetShapeItemCurrentDepth(unsigned int id) const override;
    ShapeInfo GetShapeItemInfo(unsigned int id, unsigned int depth) const override;
    // Null for a state without a frame.
    SP<Proc::IDataVideo> GetShapeItemVideo(unsigned int id, unsigned int depth) const override;
    unsigned GetShapeItemVideoIndex(unsigned int id, unsigned int depth) const override;
    // The frame information the storage keeps for the current state's frame, also while it is
    // swapped out; an empty FrameInfo for a state without a frame.
    Conf::FrameInfo GetVideoInfo(unsigned int id) const;

    void LocaleChanged(const std::string& locale);

    // True when every item is saved, also when there are none.
    bool IsSaved() const;
    void SetSaved(bool saved);

    // "Items": per item in id order, "Name" and "Data" (the item's history).
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Appends the stored items and registers them with the undo manager, so that stored undo
    // steps naming them can be rebuilt. A null node or one without "Items" changes nothing.
    // The stored form is checked before anything changes: each item must be named after its
    // id, hold at least one state, every state must be an item whose index is that id and
    // whose z value lies within +-ZValueMax, and every frame index must name a frame of the
    // storage. Bad input is a DaxenException (DAXEN_ERROR_FRAME_STORAGE); that and any failure
    // while reading leave the shape history as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
    // Reads a stored form as Deserialize does, with every check of it but that of the frame
    // indices, and keeps nothing: raises what Deserialize would raise for it. A null node or
    // one without "Items" passes.
    static void CheckStored(const SP<const Quessa::ISerializer>& serializer);
    // An item's event: the list of active items is made anew at its next use.
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override;

    // Takes source's items, whose frames moved index for index into this history's storage
    // (FrameStorage::ExchangeItems), and registers them with this history's undo manager, as
    // Deserialize does; source keeps none. Only into a history without items: otherwise a
    // DaxenException (DAXEN_ERROR_FRAME_STORAGE) that changes nothing.
    void TakeItems(ShapeUndo& source);

private:
    // The items of a stored "Items" array, the first with the id firstId, read and checked as
    // Deserialize describes; frame indices only against a storage that is given.
    static std::vector<std::shared_ptr<ShapeUndoItem>>
    ReadStoredItems(const Quessa::ISerializerArray& nodes, std::size_t firstId,
                    FrameStorage* storage);
    ShapeUndoItem& ItemAt(unsigned int id) const;
    double GenerateNewZValue(double zValue) const;
    unsigned GetShapeItemCountImpl(ShapeType types, bool all) const;
    std::vector<ShapeInfo> GetShapeItemsImpl(ShapeType types, bool all) const;
    // Registers the change with the undo manager and announces the item's current state.
    void Commit(ShapeUndoItem& history);
    void Announce(const ShapeUndoItem& history, bool clone);
    // Brings m_visibleZ up to the current state of the item id, or of every item.
    void IndexItem(std::size_t id);
    void IndexItems();
    // The largest z value of a visible item, walking every item: what m_visibleZ must give.
    double TopZValueByWalk() const;

    FrameStorage* m_storage;
    SP<IUndoManager> m_undoManager;
    // The store's lock when the manager is the store's (UndoManager); null for another one.
    const UndoManager* m_storeLock = nullptr;
    // The same manager, told of frames an item names outside a change of its own.
    UndoManager* m_frameUsers = nullptr;
    std::vector<std::shared_ptr<ShapeUndoItem>> m_shapeItems;
    // GetActiveItems' list; null once an item changed.
    mutable std::shared_ptr<const std::vector<ShapeInfo>> m_activeItems;
    // The z values of the visible items' current states, and each item's entry there (none
    // while it is hidden), kept as each item changes: a new item finds the topmost visible one
    // without a walk over every item.
    std::multiset<double> m_visibleZ;
    std::vector<std::optional<double>> m_itemZ;
};

} // namespace Daxen
} // namespace Kelvor
