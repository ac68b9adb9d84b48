// ShapeUndoItem: the history of one shape item, a participant of the undo manager that raises
// its own drawer events as it steps.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Undo/DrawerEventForwarder.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/IMultiUndoItem.h"
#include "Applications/Daxen/Undo/TUndoImpl.h"

#include <string>
#include <string_view>

namespace Kelvor {
namespace Daxen {

// Entries hold clones made by the shape history; handles handed out by the queries and events
// share them. The item's events go to its own list, where the shape history forwards them.
class ShapeUndoItem : public TUndoImplTop<ShapeInfo, void*>,
                      public virtual DrawerEventHandlerList,
                      public virtual IMultiUndoItem {
public:
    // An empty history under that multi name, to be filled from a stored item.
    ShapeUndoItem(FrameStorage* storage, std::string_view name);
    // The history of a new item, named after shape's index: a hidden, saved copy of shape as
    // entry 0, then shape itself as the current entry 1. Neither entry has a frame yet.
    ShapeUndoItem(FrameStorage* storage, const ShapeInfo& shape);
    ~ShapeUndoItem() override;

    // Appends state (shared, not cloned) as the new current entry without a frame, dropping
    // any entries after the current one. Removing an item that has not been saved since it
    // last became visible stores a clone of the hidden state marked saved instead. Always true.
    bool Push(const ShapeInfo& state) override;
    // Step by one entry and announce the new current state, then the tool of the state the
    // undone or redone change had produced. Without an entry to move to they do nothing.
    void UndoImpl() override;
    void RedoImpl() override;

    void MultiUndo() override;
    void MultiRedo() override;
    const std::string& GetMultiName() const override;
    // Drops the entries after the current one. When only the hidden entry 0 is left, the
    // item's creation was undone and is being cut off: entry 0 lets go of its frame, since the
    // storage may free that index and hand it to another frame.
    void Truncate() override;
    std::uint32_t GetLastActiveFrameIndex() const override;

    // The current state; the history must not be empty.
    const ShapeInfo& GetCurrentState() const;
    bool IsVisible() const;
    bool IsSaved() const;
    // Replaces the current state by a clone whose saved mark is saved.
    void SetSaved(bool saved);
    // Text items only: clears the laid-out size of the newest states without text, and asks
    // the host to lay the current state out again when its size is then unknown. The cleared
    // states are clones in place of the stored ones, which handles handed out keep; true when
    // any state was replaced.
    bool LocaleChanged(const std::string& locale);

    // "Item_%08d" of id.
    static std::string MultiNameOf(std::uint32_t id);

private:
    // Whether a state since the item last became visible was saved.
    bool WasSaved() const;
    void UndoRedoImpl(IDrawerEventHandler::EventFrameReason reason);

    std::string m_name;
};

} // namespace Daxen
} // namespace Kelvor
