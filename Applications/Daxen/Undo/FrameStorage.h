// FrameStorage: every frame the histories of one undo store refer to, addressed by Index, kept
// in memory and swapped to raw frame files in the temporary directory by a worker thread.
#pragma once

#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Undo/FrameFiles.h"
#include "Applications/Daxen/Undo/IDataOutputable.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

// An item's position in the storage is an Index of the history (INDEX_NONE: no frame), kept for
// the item's whole life.

// Files (FrameFiles): a file the last saved session names stays, whichever call drops its item
// (Reset, Truncate, a failed reload), until a newer session that no longer names it has taken its
// place (CommitSession); the storage's other own files go when their items drop them. New files
// never take the name of an existing file. Once a session was committed, or a frame was lost,
// destruction removes the own files that the last saved session does not name.
//
// Threads: the calls below must not run on two threads at once; the undo store makes them only
// under its lock (UndoManager::Lock). The swap worker (FrameSwapWorker) writes the chosen
// items on its own thread and reaches them only through its batches, under each item's own
// mutex (FrameItem). The bytes-in-memory total and the failed-reload flag are atomics; the
// storage holds no lock of its own.
class FrameStorage : public Quessa::ISerializable, public IDataOutputable {
public:
    // directory: the swap directory, never created or removed by the storage. nameGenerator:
    // a fresh bare file name at each call. errorCallback: receives failed background writes
    // (action CoreAction::SAVE) on the worker thread; may be empty.
    FrameStorage(const ioPath& directory, std::function<std::string()> nameGenerator,
                 ErrorCallback errorCallback = ErrorCallback());
    // Writes every batch still queued, then stops and joins the worker.
    ~FrameStorage() override;

    FrameStorage(const FrameStorage&) = delete;
    FrameStorage& operator=(const FrameStorage&) = delete;

    // index must be below GetCount(); none of these check it. Never loads the frame.
    const Conf::FrameInfo& GetFrameInfo(Index index) const;
    // The frame, loaded back from its file when swapped out; null for an empty item. Raises
    // DaxenException (DAXEN_ERROR_FRAME_STORAGE) when the load fails, and for every call after a
    // failed load.
    SP<Proc::IDataVideo> GetFrame(Index index) const;
    // Appends an item (frame may be null) and returns its index.
    Index AddFrame(const SP<Proc::IDataVideo>& frame);
    // Replaces the item's frame (null allowed) and drops its file; returns the new frame.
    SP<Proc::IDataVideo> Reset(Index index, const SP<Proc::IDataVideo>& frame);
    // Keeps the first count items and drops the others with their files.
    void Truncate(Index count);
    // The number of items.
    Index GetCount() const;
    // Exchanges the items, with their files and their bytes-in-memory total, with other, a
    // storage over the same directory; so a history read into a scratch store moves in whole.
    // The workers and their settings stay; a batch already handed over is still written by
    // the worker it went to.
    void ExchangeItems(FrameStorage& other);

    // Bytes of the frames held in memory (plane 0 of each).
    std::uint64_t GetSize() const;
    // Swaps out the listed items; indices at or above the count are ignored.
    void Swap(const std::vector<Index>& indices) const;
    // Swaps out every item that is not listed. Returns once the batch is handed to the worker;
    // in sync mode it returns after writing and raises DaxenException when a write failed.
    void SwapExcept(const std::vector<Index>& indices) const;
    // SwapExcept under memory pressure, held back while background writes keep failing until a
    // commit (afterCommit) or a growing delay; false when held back.
    bool SwapForMemory(const std::vector<Index>& indices, bool afterCommit) const;

    // The record of the session's own frame files (FrameFiles::Attach).
    void AttachRecord(const FrameFilesRecord& record);
    // The session last serialized has taken its place (its file was renamed over the previous
    // one): only its files are kept now, and the files no session names are removed. Abort: it
    // did not.
    void CommitSession();
    void AbortSession();
    FrameFiles::Counts GetFileCounts() const;

    void SetDataOutputCreator(DataOutputCreator creator) override;
    void SetSyncMode(bool sync) override;

    // Swaps every frame out first, so that every listed file exists (or is queued); a frame
    // that lives only in its file and whose file is gone raises DaxenException
    // (DAXEN_ERROR_FRAME_STORAGE) before anything is written. The files listed are kept until
    // CommitSession or AbortSession.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Appends the stored items as swapped-out items. Bad input raises DaxenException
    // (DAXEN_ERROR_FRAME_STORAGE) and appends nothing.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
    // Appends one item read from node and returns its index; bad input appends nothing.
    Index DeserializeItem(const SP<const Quessa::ISerializer>& node);

    // The file names of a stored list (the tree Serialize writes), to be renamed in place.
    static std::vector<Core::Property*> StoredFileNames(Core::Property& stored);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Daxen
} // namespace Kelvor
