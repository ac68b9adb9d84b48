// FrameItem: one entry of the frame storage: a frame in memory, its raw frame file in the swap
// directory, or both, with the decisions of when the file is written, trusted and removed.
#pragma once

#include "Applications/Daxen/Undo/IDataOutputable.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/Path.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <boost/exception_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Kelvor {
namespace Daxen {

// Threads: Save runs on the swap worker's thread, or on the caller's thread in sync mode;
// every other call runs on the thread of the storage's list operations. m_mutex guards the
// frame, the file name and the two file flags, and is never held while a frame is written, so
// callers never wait for the disk. The frame info changes only on the caller's thread.
class FrameItem : public virtual Quessa::ISerializable {
public:
    // directory: the storage's swap directory. bytesInMemory: the running total of the frames
    // held in memory of the storage the item belongs to, kept exact by the item.
    FrameItem(const ioPath& directory, const SP<Proc::IDataVideo>& frame,
              std::shared_ptr<std::atomic<std::uint64_t>> bytesInMemory);
    ~FrameItem() override;

    FrameItem(const FrameItem&) = delete;
    FrameItem& operator=(const FrameItem&) = delete;

    const Conf::FrameInfo& GetFrameInfo() const { return m_frameInfo; }

    // The frame when in memory; null when swapped out or empty. needsLoad: swapped out.
    SP<Proc::IDataVideo> GetInMemory(bool& needsLoad) const;

    // Bytes of plane 0 of frame; 0 for null.
    static std::uint64_t MemorySize(const SP<Proc::IDataVideo>& frame);

    // Drops the file and sets the frame; a null frame keeps the frame info. The file is removed
    // from disk only when this storage wrote it.
    SP<Proc::IDataVideo> Reset(const SP<Proc::IDataVideo>& frame);
    // Drops the file, on the same terms as Reset, and the frame.
    void Discard();

    // The swap decision: true when the item joins the batch under newName.
    bool ChooseForSwap(const std::string& newName);
    // Writes the frame under its file name and drops it from memory. On failure the item is
    // back in memory without a file name and the failure (a DaxenException,
    // DAXEN_ERROR_FRAME_STORAGE) is returned.
    boost::exception_ptr Save(const IDataOutputable::DataOutputCreator& creator);
    // Loads a swapped-out frame; raises DaxenException when the file cannot be read.
    void LoadFrame();

    // Removes the file when this storage wrote it; for the cleanup after a failed reload. A
    // store never removes a file it did not write: a stored session's files belong to the host.
    void RemoveOwnedFile() const;
    ioPath GetFileName() const;

    // The file name and the frame info.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Only into a fresh item. Checks what was read; bad input raises DaxenException
    // (DAXEN_ERROR_FRAME_STORAGE) that names what is wrong, and changes nothing. The file read
    // is not owned: no later call removes it.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

private:
    // Every change of the frame goes through here, so the storage's total stays exact.
    void SetFrameLocked(const SP<Proc::IDataVideo>& frame);
    // Forgets the file; removes it only when owned. A file still being written is removed by
    // Save once it finds its name gone.
    void DiscardFileLocked();

    // A copy: the item may move to another storage over the same directory
    // (FrameStorage::ExchangeItems).
    const ioPath m_directory;
    const std::shared_ptr<std::atomic<std::uint64_t>> m_bytesInMemory;
    Conf::FrameInfo m_frameInfo;
    mutable std::mutex m_mutex; // guards m_frame, m_fileName, m_complete, m_owned
    SP<Proc::IDataVideo> m_frame;
    ioPath m_fileName;
    // The file under m_fileName is fully written (a named item that is not complete is queued).
    bool m_complete = false;
    // This storage wrote the file, so dropping the item, or cleanup after a fatal error, may
    // remove it.
    bool m_owned = false;
};

using FrameItemPtr = std::shared_ptr<FrameItem>;

} // namespace Daxen
} // namespace Kelvor
