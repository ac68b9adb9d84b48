// DaxenUndo: the undo store of one open picture. It wires the frame storage, the undo manager,
// the mask and shape histories and the background storage together, keeps the main history of
// steps, swaps frames to disk under memory pressure and announces every change.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/DrawableItemHandler.h"
#include "Applications/Daxen/Undo/BackgroundStorage.h"
#include "Applications/Daxen/Undo/DrawerEventForwarder.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Applications/Daxen/Undo/IMultiUndoItem.h"
#include "Applications/Daxen/Undo/IUndoManager.h"
#include "Applications/Daxen/Undo/MaskUndo.h"
#include "Applications/Daxen/Undo/ShapeUndo.h"
#include "Applications/Daxen/Undo/TUndoImpl.h"
#include "Applications/Daxen/Undo/UndoManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

// Step indices passed in are checked: one that names no step is a DaxenException
// (DAXEN_ERROR_FRAME_STORAGE) and changes nothing.
//
// Threads: each public call is safe on its own, on any thread: it holds the undo manager's lock
// (UndoManager::Lock), which guards the whole store (the main history, the mask and shape
// histories, the frame storage's lists, the background storage, the drawable frame info). Drawer
// events raised by a call reach the host's handlers when the call ends, on the calling thread,
// after the lock is released (see UndoManager). Answers are values or shared frames, except
// GetSettings, GetMaskInfo and the manager's GetCurrentTool, which answer the store's own
// records: they stay valid and unchanged until the next change of the history, so a thread that
// does not make the changes itself reads them while holding the engine's history gate, or uses
// CopySettings and CopyMaskInfo. A sequence of calls is not atomic: the engine's history gate
// keeps changes of the history from interleaving. Beside the callers, only the frame storage's
// swap worker runs, on its own thread (FrameStorage).
class DaxenUndo : public virtual IDaxenUndo,
                  private virtual IMultiUndoItem,
                  public TUndoImplTop<SettingsCore, MaskUndo>,
                  public DrawerEventForwarder,
                  public DrawableItemHandler,
                  public virtual RefCountImpl {
public:
    using History = TUndoImplTop<SettingsCore, MaskUndo>;

    // Bytes of frames in memory at which CheckForSize swaps (250 MiB).
    static constexpr std::uint64_t SWAP_THRESHOLD = 0xFA00000u;

    DaxenUndo(const ioPath& tempDir, std::function<std::string()> frameNameGenerator,
              ErrorCallback errorCallback = ErrorCallback());
    DaxenUndo(const DaxenUndo&) = delete;
    DaxenUndo& operator=(const DaxenUndo&) = delete;

    // The threshold CheckForSize compares with; SWAP_THRESHOLD unless tests or benchmarks
    // need another.
    void SetSwapThreshold(std::uint64_t bytes)
    {
        const UndoManager::Lock lock(*m_undoManager);
        m_swapThreshold = bytes;
    }

    bool IsUndoEnabled() const override;
    bool IsRedoEnabled() const override;
    void Undo() override;
    void Redo() override;
    // An index that names no step is rejected before anything changes.
    void Reset(const ResetSettings& settings) override;
    IUndoTransactionManager& GetTransactionManager() override;
    // Saturates at the largest unsigned value rather than wrapping.
    unsigned GetCoreSize() const override;
    // A null frame, or a mask that is not one 8-bit plane of the frame's size, is a
    // DaxenException that changes nothing.
    void Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    // Replaces the current step, with a fresh mask history: the undo steps of the replaced
    // mask's changes go with it, and the frames only the replaced step named are freed.
    void Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    std::uint64_t GetVideoCount() const override;
    // Null for a step without a frame.
    SP<Proc::IDataVideo> GetVideo(Index index) const override;
    SP<Proc::IDataVideo> GetSourceVideo() const override;
    const SettingsCore& GetSettings(Index index) const override;
    SettingsCore CopySettings(Index index) const override;
    MaskInfo CopyMaskInfo(Index index) const override;
    StepSnapshot GetStepSnapshot(Index index) const override;
    Index GetCurrentIndex() const override;
    Index GetCurrentMaskIndex() const override;
    Index GetPackageIndex(const std::string& packageName) const override;
    Index GetCustomFrameIndex(const std::string& settingsName) const override;
    // 0xFFFFFFFF when every step down to step 0 has a custom frame, or there is no step.
    Index GetSourceFrameIndex() const override;
    Index GetSameSettingsIndex(const EffectsSettings& effects) const override;
    void AddWithShapes(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                       std::vector<ShapeInfo>&& shapes) override;
    // A null mask clears the selection.
    void AddMask(const SP<Proc::IDataVideo>& mask) override;
    void AddMask(const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    SP<Proc::IDataVideo> GetMask(Index index) const override;
    const MaskInfo& GetMaskInfo(Index index) const override;
    std::uint64_t GetMaskPixelCount(const std::vector<std::uint8_t>& values) const override;
    void ResetMask(Index index) override;
    // Not a commit: while background writes keep failing it waits for the delay.
    void CheckForSize() const override;
    bool HasChange() const override;
    IUndoManager* GetUndoManager() const override;
    void LocaleChanged(const std::string& locale) override;
    void UpdateFileName(const std::string& fileName) override;
    void KeepSessionFiles(const FrameFilesRecord& record) override;
    void SessionSaved() override;
    void SessionNotSaved() override;

    // True when step index (INDEX_NONE: the current one) is a reset that leads down its
    // package indices to a reset without a tool, so the picture is its source again; HasChange
    // answers the opposite for the current step when no shape or mask has changed.
    bool IsReset(Index index) const;
    // The frame index of the current step only.
    std::vector<Index> GetUsedFrameIndexList() const;

    void ApplyForeground() override;
    // Paths read from a stored session are served only from the frames stored with it.
    SP<Proc::IDataVideo> GetBackground(const ioPath& path) const override;

    bool IsSaved() const override;
    void SetSaved(bool saved) override;

    void SetDataOutputCreator(DataOutputCreator creator) override;
    void SetSyncMode(bool sync) override;

    Conf::FrameInfo GetVideoInfo(unsigned index) const override;
    void SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo) override;
    Conf::FrameInfo GetDrawableFrameInfo() const override;

    void SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) override;
    void SetShapes(const std::vector<ShapeInfo>& shapes) override;
    void OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) override;
    void RemoveShapeAll(ShapeType types) override;
    unsigned GetShapeItemCount(ShapeType types) const override;
    unsigned GetShapeActiveItemCount(ShapeType types) const override;
    std::vector<ShapeInfo> GetShapeItems(ShapeType types) const override;
    std::vector<ShapeInfo> GetShapeActiveItems(ShapeType types) const override;
    int GetShapeItemCurrentDepth(unsigned int id) const override;
    ShapeInfo GetShapeItemInfo(unsigned int id, unsigned int index) const override;
    SP<Proc::IDataVideo> GetShapeItemVideo(unsigned int id, unsigned int index) const override;
    unsigned GetShapeItemVideoIndex(unsigned int id, unsigned int index) const override;
    void RemoveShapeItemVideo(const ShapeInfo& shape) override;

    // Host and cache handlers go to the undo manager, which batches them; the store's own
    // list holds only the manager.
    void RegisterEventHandler(IDrawerEventHandler* handler) override;
    void UnregisterEventHandler(IDrawerEventHandler* handler) override;

    // The undo section, in DaxenUndoSection.cpp: "Shape", "UndoManager", "Frames",
    // "Background", then "Index" and "Items" with a "Mask" in each step's element.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Only into a store without steps, frames or shapes. The stored form is read once, into a
    // scratch store, and checked there; then the scratch store's content is moved in. So bad
    // input leaves this store as it was: a DaxenException (mostly DAXEN_ERROR_FRAME_STORAGE),
    // or a SerializerException naming the key of a value of the wrong kind. Sends no drawer
    // event but the undo manager's one undo event per step read.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool ResetImpl(const ResetSettings& settings) override;

protected:
    ~DaxenUndo() override;

    // A step's mask history inside its element of the undo section (DaxenUndoSection.cpp).
    void SerializeMask(const UndoItem& item,
                       const SP<Quessa::ISerializer>& itemNode) const override;
    void DeserializeMask(UndoItem& item, const SP<const Quessa::ISerializer>& itemNode) override;

private:
    void MultiUndo() override;
    void MultiRedo() override;
    const std::string& GetMultiName() const override;
    void Truncate() override;
    std::uint32_t GetLastActiveFrameIndex() const override;

    IMultiUndoItem* Participant() { return this; }
    IDrawerEventHandler* Forwarder() { return static_cast<DrawerEventForwarder*>(this); }
    MaskUndo& CurrentMask() const;
    // Raises before any change when frame is null or mask does not fit it.
    static void CheckStepInput(const SP<Proc::IDataVideo>& frame, const SP<Proc::IDataVideo>& mask);
    void CheckMaskFits(const SP<Proc::IDataVideo>& mask) const;
    bool PushWithMask(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                      const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo);
    // Records one change of the current mask as an undo step, and announces it.
    void PushMaskChange(const MaskInfo& maskInfo, const SP<Proc::IDataVideo>& mask);
    // Makes the current mask what it was at entry index, as one new change; the undone changes
    // this drops take their frames with them. Nothing when there is nothing to record.
    void ResetCurrentMask(Index index);
    // Swaps every frame but the current one out once their memory reaches the threshold;
    // afterCommit: a new step or mask change, rather than an undo or a redo.
    void SwapForMemory(bool afterCommit) const;
    void Notify(IDrawerEventHandler::EventFrameReason reason);
    void SendTool(IToolsId::Value tool);
    void SendChangeToSave();
    // Frees the listed frames, named by steps or mask changes that are gone. Every step and mask
    // change names a frame of its own, so they are free at once; only a stored history whose
    // entries share frames has the others checked first.
    void ReleaseUnnamed(const std::vector<Index>& candidates);
    // The largest frame index that steps 0 to count - 1 use, each with its mask changes up to
    // its own current one; count must not exceed the current index.
    Index StepFramesBefore(Index count) const;

    // Reading the undo section (DaxenUndoSection.cpp).
    void ReadStored(const SP<const Quessa::ISerializer>& serializer);
    // Also notes whether the stored entries share frames.
    void CheckStoredSteps();
    void KeepStoredBackgroundsClosed();

    ioPath m_tempDir;
    std::function<std::string()> m_frameNameGenerator;
    ErrorCallback m_errorCallback;
    FrameStorage m_frames;
    SP<UndoManager> m_undoManager;
    std::unique_ptr<ShapeUndo> m_shapes;
    std::unique_ptr<BackgroundStorage> m_backgrounds;
    Conf::FrameInfo m_drawableFrameInfo;
    std::uint64_t m_swapThreshold = SWAP_THRESHOLD;
    // Entry i: StepFramesBefore(i + 1), for i below m_stepFramesKnown. A step changes only
    // while it is the current one, so these stay true until an undo makes an earlier step
    // current.
    mutable std::vector<Index> m_stepFrames;
    mutable std::size_t m_stepFramesKnown = 0;
    // Set when a stored history named one frame from two of its entries.
    bool m_sharedFrames = false;
};

} // namespace Daxen
} // namespace Kelvor
