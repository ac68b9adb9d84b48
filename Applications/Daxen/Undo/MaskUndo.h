// MaskUndo: the selection mask of one history step and every change painted into it since the
// step began, each undoable. Entry 0 holds the full mask, every later entry a patch of the
// rectangle its change touched; all frames live in the undo store's frame storage.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/MaskCounter.h"
#include "Applications/Daxen/Undo/TUndoImpl.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {

// A mask is one 8-bit plane (PIX_FMT_GRAY8) as large as the picture: 0 is not selected, any
// other byte is selected and is the palette index of the brush that painted it. A step with
// nothing selected holds no mask frame at all.
//
// Entry i > 0 keeps, while it is at or before the current index, what its rectangle held
// before the change; once undone, what it held after the change. A change made where no mask
// existed keeps no patch. Threads: no lock of its own; reached only through the undo store,
// under the store's lock (UndoManager::Lock).
class MaskUndo : public TUndoImplBottom<MaskInfo, void*> {
public:
    // An empty history (no entry 0) to read a stored form into.
    explicit MaskUndo(FrameStorage* storage);
    // The mask history of a new step of a width x height picture. mask may be null (nothing
    // selected); an all-zero mask is not kept. Only maskInfo's extension is used.
    MaskUndo(FrameStorage* storage, unsigned width, unsigned height,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo);
    // Two histories must never share entry frames: copy with CopyFrom.
    MaskUndo(const MaskUndo&) = delete;
    MaskUndo& operator=(const MaskUndo&) = delete;
    ~MaskUndo() override;

    // Records one change and drops the redo entries. mask (null: clear the whole mask) becomes
    // the step's full mask; maskInfo's rectangle names the only part of it that differs from
    // the present mask, and is clipped to the picture. A mask that is not one 8-bit plane of
    // the picture's size raises DaxenException. Returns false, changing nothing, when the
    // rectangle is empty or there is nothing to clear.
    bool PushMask(const MaskInfo& maskInfo, const SP<Proc::IDataVideo>& mask);

    // One mask change back or forward; nothing when there is none.
    void UndoImpl() override;
    void RedoImpl() override;
    // Makes the mask what it was at entry settings.index, as a new change (0xFFFFFFFF counts as
    // entry 0). False when nothing was recorded (already there, or nothing to clear). An index
    // past the last entry raises DaxenException (DAXEN_ERROR_FRAME_STORAGE) and changes
    // nothing.
    bool ResetImpl(const ResetSettings& settings) override;

    // Becomes a copy of other up to its current entry, frames copied into this history's
    // storage; other's redo entries are not copied.
    void CopyFrom(const MaskUndo& other);

    // The present bounding box of the selected pixels (right and bottom exclusive; the empty
    // box is left = top = 0xFFFFFFFF, right = bottom = 0) and the extension of the present
    // change.
    const MaskInfo& GetInfo() const;
    // MaskCounter::Get over the present mask.
    std::uint64_t GetPixelCount(const std::vector<std::uint8_t>& values) const;
    // The present full mask (the frame of entry 0), loaded back when swapped out; null when
    // nothing is selected or the history has no entries.
    SP<Proc::IDataVideo> GetMask() const;
    // The frame index of entry 0; INDEX_NONE when the history has no entries.
    Index GetMaskFrameIndex() const;

    virtual bool IsSaved() const;
    virtual void SetSaved(bool saved);
    // Only the full mask (step 0) is worth keeping in memory.
    bool StayInMemory(Index step) const override;

    // The history form ("Index", "Items" with "Info" and "FrameIndex"), then "IsSaved",
    // "MaskCounter" and "MaskInfo".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Reads "MaskInfo", "MaskCounter", "IsSaved", then the history form. Stored input is checked
    // first: no entries, a current index that names no entry, an entry rectangle outside the
    // picture, or a bad counter raises DaxenException (DAXEN_ERROR_FRAME_STORAGE) and leaves
    // the history as it was. Frame indices are checked against the storage later, once it is
    // read, with CheckFrameIndices.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

private:
    void CheckInfo(const MaskInfo& region);
    void UndoRedoImpl(Index changeIndex);
    SP<Proc::IDataVideo> FrameOf(const UndoItem& item) const;
    void StoreFrame(UndoItem& item, const SP<Proc::IDataVideo>& frame);

    bool m_saved = false;
    MaskInfo m_info;
    MaskCounter m_counter;
};

} // namespace Daxen
} // namespace Kelvor
