// FrameItem: one entry of the frame storage: a frame in memory, its raw frame file in the swap
// directory, or both, with the decisions of when the file is written, trusted and removed.
#pragma once

#include "Applications/Daxen/Undo/FrameFiles.h"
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

// Files: every name comes from, and every removal goes through, the history's FrameFiles, which
// keeps the files of the last saved session.
//
// Threads: Save runs on the swap worker's thread, or on the caller's thread in sync mode;
// every other call runs on the thread of the storage's list operations. m_mutex guards the
// frame, the file name and the file flag, and is never held while a frame is written, so
// callers never wait for the disk. The frame info changes only on the caller's thread. Lock
// order: m_mutex, then the FrameFiles' own.
class FrameItem : public virtual Quessa::ISerializable {
public:
    // directory: the storage's swap directory. bytesInMemory: the running total of the frames
    // held in memory of the storage the item belongs to, kept exact by the item. files: the
    // history's frame files.
    FrameItem(const ioPath& directory, const SP<Proc::IDataVideo>& frame,
              std::shared_ptr<std::atomic<std::uint64_t>> bytesInMemory,
              std::shared_ptr<FrameFiles> files);
    ~FrameItem() override;

    FrameItem(const FrameItem&) = delete;
    FrameItem& operator=(const FrameItem&) = delete;

    const Conf::FrameInfo& GetFrameInfo() const { return m_frameInfo; }

    // The frame when in memory; null when swapped out or empty. needsLoad: swapped out.
    SP<Proc::IDataVideo> GetInMemory(bool& needsLoad) const;

    // Bytes of plane 0 of frame; 0 for null.
    static std::uint64_t MemorySize(const SP<Proc::IDataVideo>& frame);

    // Drops the file (FrameFiles::Release) and sets the frame; a null frame keeps the frame info.
    SP<Proc::IDataVideo> Reset(const SP<Proc::IDataVideo>& frame);
    // Drops the file, on the same terms as Reset, and the frame.
    void Discard();

    // The swap decision, logged with drawnName: true when the item needs a file; the caller then
    // names it with TakeName before anything else touches it.
    bool ChooseForSwap(const std::string& drawnName);
    void TakeName(const std::string& name);

    // What one Save did.
    struct SaveResult {
        bool written = false;
        boost::exception_ptr failure;
    };
    // Writes the frame under name, the name it was queued with, and drops it from memory. An item
    // renamed or dropped since is not written, and its file name goes. On failure the item is back
    // in memory without a file name and the failure (a DaxenException,
    // DAXEN_ERROR_FRAME_STORAGE) is returned.
    SaveResult Save(const IDataOutputable::DataOutputCreator& creator, const ioPath& name);
    // Loads a swapped-out frame; raises DaxenException when the file cannot be read, describing
    // the file and the cause.
    void LoadFrame();

    ioPath GetFileName() const;
    // The file name of a swapped-out item: its frame lives only in its file.
    ioPath GetFileNameIfSwappedOut() const;

    // The file name and the frame info.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Only into a fresh item. Checks what was read; bad input raises DaxenException
    // (DAXEN_ERROR_FRAME_STORAGE) that names what is wrong, and changes nothing. The storage
    // keeps the file read as one of the stored session's (FrameFiles::KeepStored).
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

private:
    // Every change of the frame goes through here, so the storage's total stays exact.
    void SetFrameLocked(const SP<Proc::IDataVideo>& frame);
    // Forgets the file. A complete one is released now; one still queued is released by Save,
    // which finds its name gone.
    void DiscardFileLocked();

    // A copy: the item may move to another storage over the same directory
    // (FrameStorage::ExchangeItems).
    const ioPath m_directory;
    const std::shared_ptr<std::atomic<std::uint64_t>> m_bytesInMemory;
    const std::shared_ptr<FrameFiles> m_files;
    Conf::FrameInfo m_frameInfo;
    mutable std::mutex m_mutex; // guards m_frame, m_fileName, m_complete
    SP<Proc::IDataVideo> m_frame;
    ioPath m_fileName;
    // The file under m_fileName is fully written (a named item that is not complete is queued).
    bool m_complete = false;
};

using FrameItemPtr = std::shared_ptr<FrameItem>;

} // namespace Daxen
} // namespace Kelvor
