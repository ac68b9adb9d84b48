#include "Applications/Daxen/Undo/FrameStorage.h"

#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/Files.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <glog/logging.h>
#include <memory>
#include <mutex>
#include <queue>
#include <set>
#include <thread>

namespace Kelvor {
namespace Daxen {

namespace {

const char* const KEY_STORAGE_ITEMS = "StorageItems";
const char* const KEY_STORAGE_ITEM = "StorageItem";

[[noreturn]] void ThrowStorageError(const std::string& description = std::string())
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, description));
}

// The text a failure is logged with: its description, else what(), else "Unknown error".
std::string DescribeCurrentException()
{
    try {
        throw;
    } catch (const Exception& error) {
        const std::string description = error.GetDescription();
        return description.empty() ? "Unknown error" : description;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

bool IsRegularFile(const ioPath& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path.path(), error);
}

void RemoveQuietly(const ioPath& path)
{
    if (!Core::RemoveFile(path))
        VLOG(20) << "Cannot remove " << path.utf8string();
}

// One stored frame. The mutex guards frame, file name and the two file flags against the swap
// worker; it is never held while a frame is written, so callers never wait for the disk.
class FrameItem : public virtual Quessa::ISerializable {
public:
    // bytesInMemory is the storage's running total of the frames its items hold in memory.
    FrameItem(const ioPath& directory, const SP<Proc::IDataVideo>& frame,
              std::shared_ptr<std::atomic<std::uint64_t>> bytesInMemory)
        : m_directory(directory), m_bytesInMemory(std::move(bytesInMemory))
    {
        if (frame)
            m_frameInfo = frame->GetFrameInfo();
        SetFrameLocked(frame);
    }
    ~FrameItem() override { SetFrameLocked(nullptr); }

    const Conf::FrameInfo& GetFrameInfo() const { return m_frameInfo; }

    // The frame when in memory; null when swapped out or empty. needsLoad: swapped out.
    SP<Proc::IDataVideo> GetInMemory(bool& needsLoad) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        needsLoad = !m_frame && !m_fileName.empty();
        return m_frame;
    }

    static std::uint64_t MemorySize(const SP<Proc::IDataVideo>& frame)
    {
        if (!frame)
            return 0;
        return static_cast<std::uint64_t>(
            static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0).GetSize());
    }

    // Drops the file (removed from disk) and sets the frame; a null frame keeps the frame info.
    SP<Proc::IDataVideo> Reset(const SP<Proc::IDataVideo>& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DiscardFileLocked();
        if (frame)
            m_frameInfo = frame->GetFrameInfo();
        SetFrameLocked(frame);
        return m_frame;
    }

    void Discard()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DiscardFileLocked();
        SetFrameLocked(nullptr);
    }

    // The swap decision: true when the item joins the batch under newName.
    bool ChooseForSwap(const std::string& newName)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string prefix = "Checking for save " + newName;
        if (!m_frame) {
            VLOG(30) << prefix << ": no frame";
            return false;
        }
        if (!m_fileName.empty() && !m_complete) {
            LOG(WARNING) << prefix << ": already queued for save as " << m_fileName;
            return false;
        }
        if (!m_fileName.empty()) {
            if ((m_directory / m_fileName).exists()) {
                VLOG(30) << prefix << ": already saved as " << m_fileName;
                SetFrameLocked(nullptr);
                return false;
            }
            // The file went away behind our back; the frame in memory is the only copy left.
            LOG(WARNING) << prefix << ": file " << m_fileName << " is gone, saving again";
        }
        VLOG(30) << prefix << ": need save";
        m_fileName = ioPath(newName);
        m_complete = false;
        m_owned = false;
        return true;
    }

    // Writes the frame under its file name and drops it from memory. On failure the item is
    // back in memory without a file name and the failure is returned.
    boost::exception_ptr Save(const IDataOutputable::DataOutputCreator& creator)
    {
        SP<Proc::IDataVideo> frame;
        ioPath fileName;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            VLOG(30) << "Trying to save " << m_fileName;
            if (!m_frame || m_fileName.empty()) {
                LOG(ERROR) << "Frame is dead, nothing to save";
                return boost::exception_ptr();
            }
            if (m_complete) {
                VLOG(20) << "Someone already saved this frame";
                return boost::exception_ptr();
            }
            frame = m_frame;
            fileName = m_fileName;
        }
        try {
            SP<Core::IDataOutput> output = creator(m_directory, fileName);
            if (!output)
                ThrowStorageError("No output for frame file " + fileName.utf8string());
            CoreUtil::SaveRawFrame(frame, output);
            // A file stream reports buffered bytes it cannot write only here.
            output->Flush();
        } catch (...) {
            const std::string reason = DescribeCurrentException();
            LOG(ERROR) << reason;
            RemoveQuietly(m_directory / fileName);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_fileName == fileName)
                    m_fileName.clear();
            }
            try {
                ThrowStorageError(reason);
            } catch (...) {
                return boost::current_exception();
            }
        }
        bool orphaned = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_fileName == fileName) {
                SetFrameLocked(nullptr);
                m_complete = true;
                m_owned = true;
            } else {
                // Reset or discarded while it was written: nobody names this file any more.
                orphaned = true;
            }
        }
        if (orphaned)
            RemoveQuietly(m_directory / fileName);
        else
            VLOG(30) << "Saving " << fileName << " done";
        return boost::exception_ptr();
    }

    // Loads a swapped-out frame; raises DaxenException when the file cannot be read.
    void LoadFrame()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_frame)
            return;
        if (m_fileName.empty()) {
            LOG(WARNING) << "Trying to load nameless file";
            return;
        }
        VLOG(30) << "Trying to load " << m_fileName;
        try {
            SP<Proc::IDataVideo> frame;
            CoreUtil::LoadRawFrame(frame, Core::DataInputFile::Create(m_directory / m_fileName));
            // A file of another size than its item says is not the frame that was stored.
            const Conf::FrameInfo& loaded = frame->GetFrameInfo();
            if (loaded.width != m_frameInfo.width || loaded.height != m_frameInfo.height)
                ThrowStorageError("Frame file does not match its item");
            SetFrameLocked(frame);
        } catch (...) {
            LOG(ERROR) << DescribeCurrentException();
            if (m_owned)
                RemoveQuietly(m_directory / m_fileName);
            m_fileName.clear();
            m_complete = false;
            m_owned = false;
            ThrowStorageError();
        }
        VLOG(30) << "Loading " << m_fileName << " done";
    }

    // The file this storage wrote itself, or empty.
    ioPath GetOwnedFile() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_owned ? m_fileName : ioPath();
    }

    ioPath GetFileName() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fileName;
    }

    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        const ioPath fileName = GetFileName();
        serializer->WriteString(Conf::IFormatFile::TAG_FILENAME, fileName.utf8string());
        serializer->WriteInt(Conf::IFormatCodecVideo::TAG_WIDTH,
                             static_cast<std::uint32_t>(m_frameInfo.width));
        serializer->WriteInt(Conf::IFormatCodecVideo::TAG_HEIGHT,
                             static_cast<std::uint32_t>(m_frameInfo.height));
        serializer->WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTX,
                             static_cast<std::uint32_t>(m_frameInfo.aspectX));
        serializer->WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTY,
                             static_cast<std::uint32_t>(m_frameInfo.aspectY));
    }

    // Reads into a fresh item and checks what was read; bad input raises DaxenException.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        ioPath fileName(
            serializer->ReadString(Conf::IFormatFile::TAG_FILENAME, m_fileName.utf8string()));
        if (fileName.has_parent_path())
            fileName = fileName.filename();
        const auto readInt = [&](const std::string& key, std::int32_t current) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(
                serializer->ReadInt(key, static_cast<std::uint32_t>(current))));
        };
        Conf::FrameInfo frameInfo;
        frameInfo.width = readInt(Conf::IFormatCodecVideo::TAG_WIDTH, m_frameInfo.width);
        frameInfo.height = readInt(Conf::IFormatCodecVideo::TAG_HEIGHT, m_frameInfo.height);
        frameInfo.aspectX = readInt(Conf::IFormatCodecVideo::TAG_ASPECTX, m_frameInfo.aspectX);
        frameInfo.aspectY = readInt(Conf::IFormatCodecVideo::TAG_ASPECTY, m_frameInfo.aspectY);

        const std::string name = fileName.utf8string();
        if (name == "." || name == "..")
            ThrowStorageError("Stored frame file name is not a file name: " + name);
        const std::int32_t minSide = fileName.empty() ? 0 : 1;
        if (frameInfo.width < minSide || frameInfo.height < minSide ||
            frameInfo.width > CoreUtil::RAW_FRAME_MAX_SIDE ||
            frameInfo.height > CoreUtil::RAW_FRAME_MAX_SIDE)
            ThrowStorageError("Stored frame size is out of range");
        if (!fileName.empty() && !IsRegularFile(m_directory / fileName))
            ThrowStorageError();

        m_fileName = fileName;
        m_frameInfo = frameInfo;
        SetFrameLocked(nullptr);
        m_complete = !m_fileName.empty();
        m_owned = false;
    }

private:
    // Every change of the frame goes through here, so the storage's total stays exact.
    void SetFrameLocked(const SP<Proc::IDataVideo>& frame)
    {
        const std::uint64_t before = MemorySize(m_frame);
        const std::uint64_t after = MemorySize(frame);
        m_frame = frame;
        if (after >= before)
            m_bytesInMemory->fetch_add(after - before, std::memory_order_relaxed);
        else
            m_bytesInMemory->fetch_sub(before - after, std::memory_order_relaxed);
    }

    void DiscardFileLocked()
    {
        if (!m_fileName.empty())
            RemoveQuietly(m_directory / m_fileName);
        m_fileName.clear();
        m_complete = false;
        m_owned = false;
    }

    const ioPath& m_directory;
    const std::shared_ptr<std::atomic<std::uint64_t>> m_bytesInMemory;
    Conf::FrameInfo m_frameInfo;
    SP<Proc::IDataVideo> m_frame;
    ioPath m_fileName;
    // The file under m_fileName is fully written (a named item that is not complete is queued).
    bool m_complete = false;
    // This storage wrote the file, so cleanup after a fatal error may remove it.
    bool m_owned = false;
    mutable std::mutex m_mutex;
};

using FrameItemPtr = std::shared_ptr<FrameItem>;
using SwapBatch = std::vector<FrameItemPtr>;

} // namespace

SP<Core::IDataOutput> DefaultDataOutputCreator(const ioPath& directory, const ioPath& fileName)
{
    return Core::DataOutputFile::Create(directory / fileName);
}

class FrameStorage::Impl : public Quessa::ISerializable, public IDataOutputable {
public:
    Impl(const ioPath& directory, std::function<std::string()> nameGenerator,
         ErrorCallback errorCallback)
        : m_directory(directory), m_nameGenerator(std::move(nameGenerator)),
          m_errorCallback(std::move(errorCallback)), m_creator(DefaultDataOutputCreator)
    {
        m_worker = std::make_unique<std::thread>([this] { SaveThreadFunction(); });
    }

    ~Impl() override
    {
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_running = false;
        }
        m_swapCondition.notify_one();
        m_worker->join();
        VLOG(30) << "Swap worker joined";
        if (m_failed) {
            // Only the files this storage wrote go; the directory belongs to the host.
            for (const FrameItemPtr& item : m_items) {
                const ioPath owned = item->GetOwnedFile();
                if (!owned.empty())
                    RemoveQuietly(m_directory / owned);
            }
        }
    }

    const Conf::FrameInfo& GetFrameInfo(Index index) const
    {
        return m_items[index]->GetFrameInfo();
    }

    SP<Proc::IDataVideo> GetFrame(Index index) const
    {
        if (m_failed)
            ThrowStorageError("Fatal error occurred, reading frame unavailable");
        FrameItem& item = *m_items[index];
        bool needsLoad = false;
        SP<Proc::IDataVideo> frame = item.GetInMemory(needsLoad);
        if (!needsLoad)
            return frame;
        try {
            item.LoadFrame();
        } catch (...) {
            m_failed = true;
            throw;
        }
        return item.GetInMemory(needsLoad);
    }

    Index AddFrame(const SP<Proc::IDataVideo>& frame)
    {
        m_items.push_back(std::make_shared<FrameItem>(m_directory, frame, m_bytesInMemory));
        return static_cast<Index>(m_items.size() - 1);
    }

    SP<Proc::IDataVideo> Reset(Index index, const SP<Proc::IDataVideo>& frame)
    {
        return m_items[index]->Reset(frame);
    }

    void Truncate(Index count)
    {
        if (count >= m_items.size())
            return;
        for (std::size_t index = count; index < m_items.size(); ++index)
            m_items[index]->Discard();
        m_items.resize(count);
    }

    Index GetCount() const { return static_cast<Index>(m_items.size()); }

    // A running total kept by the items, so the check after every change costs nothing per
    // item and never waits on an item's lock.
    std::uint64_t GetSize() const { return m_bytesInMemory->load(std::memory_order_relaxed); }

    void Swap(const std::vector<Index>& indices) const
    {
        std::vector<Index> sorted(indices);
        std::sort(sorted.begin(), sorted.end());
        std::vector<Index> all(m_items.size());
        for (std::size_t index = 0; index < all.size(); ++index)
            all[index] = static_cast<Index>(index);
        std::vector<Index> keep;
        std::set_difference(all.begin(), all.end(), sorted.begin(), sorted.end(),
                            std::back_inserter(keep));
        SwapExcept(keep);
    }

    void SwapExcept(const std::vector<Index>& indices) const
    {
        SwapBatch batch;
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            if (std::find(indices.begin(), indices.end(), index) != indices.end())
                continue;
            const std::string name = m_nameGenerator();
            if (m_items[index]->ChooseForSwap(name))
                batch.push_back(m_items[index]);
        }
        if (batch.empty())
            return;
        if (m_syncMode) {
            SaveSync(batch);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_swapQueue.push(std::move(batch));
        }
        m_swapCondition.notify_one();
    }

    void SetDataOutputCreator(DataOutputCreator creator) override
    {
        std::lock_guard<std::mutex> lock(m_creatorMutex);
        m_creator = std::move(creator);
    }

    void SetSyncMode(bool sync) override { m_syncMode = sync; }

    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        SwapExcept({});
        const SP<Quessa::ISerializerArray> array = serializer->CreateArray(KEY_STORAGE_ITEMS);
        for (const FrameItemPtr& item : m_items)
            array->AddItem()->WriteObject(KEY_STORAGE_ITEM, *item);
    }

    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        const SP<const Quessa::ISerializerArray> array = serializer->GetArray(KEY_STORAGE_ITEMS);
        if (!array)
            return;
        std::set<std::string> names = HeldNames();
        std::vector<FrameItemPtr> read;
        for (std::size_t index = 0; index < array->GetCount(); ++index)
            read.push_back(ReadItem(array->GetItem(index), true, names));
        if (m_items.size() + read.size() > INDEX_NONE)
            ThrowStorageError("Too many stored frames");
        m_items.insert(m_items.end(), read.begin(), read.end());
    }

    Index DeserializeItem(const SP<const Quessa::ISerializer>& node)
    {
        std::set<std::string> names = HeldNames();
        FrameItemPtr item = ReadItem(node, false, names);
        m_items.push_back(item);
        return static_cast<Index>(m_items.size() - 1);
    }

private:
    std::set<std::string> HeldNames() const
    {
        std::set<std::string> names;
        for (const FrameItemPtr& item : m_items) {
            const ioPath fileName = item->GetFileName();
            if (!fileName.empty())
                names.insert(fileName.utf8string());
        }
        return names;
    }

    // Two items naming one file would remove each other's frame on Reset or Truncate.
    // inList: node is an element of the stored list, holding the item under "StorageItem".
    FrameItemPtr ReadItem(const SP<const Quessa::ISerializer>& node, bool inList,
                          std::set<std::string>& names)
    {
        FrameItemPtr item =
            std::make_shared<FrameItem>(m_directory, SP<Proc::IDataVideo>(), m_bytesInMemory);
        if (inList)
            node->ReadObject(KEY_STORAGE_ITEM, *item);
        else
            item->Deserialize(node);
        const ioPath fileName = item->GetFileName();
        if (!fileName.empty() && !names.insert(fileName.utf8string()).second)
            ThrowStorageError("Frame file named twice: " + fileName.utf8string());
        return item;
    }

    DataOutputCreator GetCreator() const
    {
        std::lock_guard<std::mutex> lock(m_creatorMutex);
        return m_creator;
    }

    // Writes on the calling thread; a failed write fails the caller (a project save must not
    // pass with a frame missing) once the whole batch has been tried.
    void SaveSync(const SwapBatch& batch) const
    {
        boost::exception_ptr firstFailure;
        for (const FrameItemPtr& item : batch) {
            boost::exception_ptr failure = item->Save(GetCreator());
            if (failure && !firstFailure)
                firstFailure = failure;
        }
        if (firstFailure)
            boost::rethrow_exception(firstFailure);
    }

    void ReportFailure(const boost::exception_ptr& failure) const
    {
        try {
            boost::rethrow_exception(failure);
        } catch (...) {
            ReportCurrentFailure(m_errorCallback, CoreAction::SAVE);
        }
    }

    // Writes batches in request order. The queue mutex is released while a batch is written,
    // so a caller handing over the next batch never waits for the disk.
    void SaveThreadFunction()
    {
        VLOG(30) << "Swap worker started";
        for (;;) {
            SwapBatch batch;
            {
                std::unique_lock<std::mutex> lock(m_queueMutex);
                m_swapCondition.wait(lock, [this] { return !m_swapQueue.empty() || !m_running; });
                if (m_swapQueue.empty())
                    break;
                batch = std::move(m_swapQueue.front());
                m_swapQueue.pop();
            }
            LOG(INFO) << "Swap started";
            // A failed write leaves its frame in memory, so it is reported, not fatal.
            boost::exception_ptr firstFailure;
            for (const FrameItemPtr& item : batch) {
                boost::exception_ptr failure = item->Save(GetCreator());
                if (failure && !firstFailure)
                    firstFailure = failure;
            }
            LOG(INFO) << "Swap done";
            if (firstFailure)
                ReportFailure(firstFailure);
        }
        VLOG(30) << "Swap worker stopped";
    }

    // Shared with the items, which keep it exact and may outlive a batch in the worker.
    const std::shared_ptr<std::atomic<std::uint64_t>> m_bytesInMemory =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::vector<FrameItemPtr> m_items;
    const ioPath m_directory;
    const std::function<std::string()> m_nameGenerator;
    const ErrorCallback m_errorCallback;
    std::atomic<bool> m_running{true};
    std::unique_ptr<std::thread> m_worker;
    mutable std::mutex m_queueMutex;
    mutable std::queue<SwapBatch> m_swapQueue;
    mutable std::condition_variable m_swapCondition;
    // Set only by a failed reload: a swapped-out frame is lost, so no frame is trusted again.
    mutable std::atomic<bool> m_failed{false};
    mutable std::mutex m_creatorMutex;
    DataOutputCreator m_creator;
    bool m_syncMode = false;
};

FrameStorage::FrameStorage(const ioPath& directory, std::function<std::string()> nameGenerator,
                           ErrorCallback errorCallback)
    : m_impl(std::make_unique<Impl>(directory, std::move(nameGenerator), std::move(errorCallback)))
{
}

FrameStorage::~FrameStorage() = default;

const Conf::FrameInfo& FrameStorage::GetFrameInfo(Index index) const
{
    return m_impl->GetFrameInfo(index);
}

SP<Proc::IDataVideo> FrameStorage::GetFrame(Index index) const
{
    return m_impl->GetFrame(index);
}

Index FrameStorage::AddFrame(const SP<Proc::IDataVideo>& frame)
{
    return m_impl->AddFrame(frame);
}

SP<Proc::IDataVideo> FrameStorage::Reset(Index index, const SP<Proc::IDataVideo>& frame)
{
    return m_impl->Reset(index, frame);
}

void FrameStorage::Truncate(Index count)
{
    m_impl->Truncate(count);
}

Index FrameStorage::GetCount() const
{
    return m_impl->GetCount();
}

std::uint64_t FrameStorage::GetSize() const
{
    return m_impl->GetSize();
}

void FrameStorage::Swap(const std::vector<Index>& indices) const
{
    m_impl->Swap(indices);
}

void FrameStorage::SwapExcept(const std::vector<Index>& indices) const
{
    m_impl->SwapExcept(indices);
}

void FrameStorage::SetDataOutputCreator(DataOutputCreator creator)
{
    m_impl->SetDataOutputCreator(std::move(creator));
}

void FrameStorage::SetSyncMode(bool sync)
{
    m_impl->SetSyncMode(sync);
}

void FrameStorage::Serialize(SP<Quessa::ISerializer> serializer) const
{
    m_impl->Serialize(std::move(serializer));
}

void FrameStorage::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    m_impl->Deserialize(std::move(serializer));
}

Index FrameStorage::DeserializeItem(const SP<const Quessa::ISerializer>& node)
{
    return m_impl->DeserializeItem(node);
}

} // namespace Daxen
} // namespace Kelvor
