#include "Applications/Daxen/Undo/FrameStorage.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Undo/FrameItem.h"
#include "Applications/Daxen/Undo/FrameSwapWorker.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/Files.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <set>

namespace Kelvor {
namespace Daxen {

namespace {

const char* const KEY_STORAGE_ITEMS = "StorageItems";
const char* const KEY_STORAGE_ITEM = "StorageItem";

[[noreturn]] void ThrowStorageError(const std::string& description = std::string())
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, description));
}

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
          m_files(std::make_shared<FrameFiles>(directory)), m_worker(std::move(errorCallback))
    {
    }

    ~Impl() override
    {
        // First: no file may be written after the cleanup below.
        m_worker.Finish();
        // After a save, or once a frame is lost, the files no saved session names are of no
        // use; the directory and the saved session's files belong to the host.
        if (m_files->WasCommitted() || m_failed)
            m_files->Clean({});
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
        m_items.push_back(
            std::make_shared<FrameItem>(m_directory, frame, m_bytesInMemory, m_files));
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

    void ExchangeItems(Impl& other)
    {
        m_items.swap(other.m_items);
        // The items keep adding to the total they were made with, and keep their files with
        // the record of them.
        m_bytesInMemory.swap(other.m_bytesInMemory);
        m_files.swap(other.m_files);
        const bool failed = m_failed.load();
        m_failed = other.m_failed.load();
        other.m_failed = failed;
    }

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
        try {
            for (std::size_t index = 0; index < m_items.size(); ++index) {
                if (std::find(indices.begin(), indices.end(), index) != indices.end())
                    continue;
                const std::string drawn = m_nameGenerator();
                if (!m_items[index]->ChooseForSwap(drawn))
                    continue;
                // Never over an existing file: a name the host's generator gives again (a
                // counter that starts anew in each process) may be a saved session's file.
                const std::string name = m_files->Claim(drawn, m_nameGenerator);
                m_items[index]->TakeName(name);
                batch.push_back({m_items[index], ioPath(name)});
            }
        } catch (...) {
            // The items named so far are written all the same, or they would wait for ever.
            Hand(std::move(batch));
            throw;
        }
        Hand(std::move(batch));
    }

    bool SwapForMemory(const std::vector<Index>& indices, bool afterCommit) const
    {
        if (!m_worker.MayRetry(afterCommit))
            return false;
        SwapExcept(indices);
        return true;
    }

    void SetDataOutputCreator(DataOutputCreator creator) override
    {
        m_worker.SetDataOutputCreator(std::move(creator));
    }

    void SetSyncMode(bool sync) override { m_worker.SetSyncMode(sync); }

    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        // Frames queued earlier may still be on their way; one whose background write failed
        // is back in memory without a file and is chosen again by the second pass.
        SwapExcept({});
        m_worker.WaitUntilWritten();
        SwapExcept({});
        m_worker.WaitUntilWritten();
        // A frame that lives only in its file must still have it: a list naming a file that is
        // gone would be a session that cannot be resumed. (A store without a session's record
        // may write its frames elsewhere: a project's archive.)
        std::vector<std::string> stored;
        for (const FrameItemPtr& item : m_items) {
            const ioPath name = item->GetFileNameIfSwappedOut();
            if (!name.empty())
                stored.push_back(name.utf8string());
        }
        const std::vector<std::string> missing =
            m_files->IsAttached() ? m_files->Missing(stored) : std::vector<std::string>();
        if (!missing.empty())
            ThrowStorageError("the frame file " + QuoteStoredText(missing.front()) + " (" +
                              std::to_string(missing.size()) +
                              " in all) is gone from the temporary directory, and its frame "
                              "is not in memory");
        const SP<Quessa::ISerializerArray> array = serializer->CreateArray(KEY_STORAGE_ITEMS);
        std::vector<std::string> names;
        for (const FrameItemPtr& item : m_items) {
            array->AddItem()->WriteObject(KEY_STORAGE_ITEM, *item);
            const ioPath name = item->GetFileName();
            if (!name.empty())
                names.push_back(name.utf8string());
        }
        m_files->BeginSession(names);
    }

    void AttachRecord(const FrameFilesRecord& record) { m_files->Attach(record); }
    void CommitSession() { m_files->CommitSession(LiveNames()); }
    void AbortSession() { m_files->AbortSession(); }
    FrameFiles::Counts GetFileCounts() const { return m_files->GetCounts(); }

    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        const SP<const Quessa::ISerializerArray> array = serializer->GetArray(KEY_STORAGE_ITEMS);
        if (!array)
            return;
        std::set<std::string> names = LiveNames();
        std::vector<FrameItemPtr> read;
        for (std::size_t index = 0; index < array->GetCount(); ++index)
            read.push_back(ReadItem(array->GetItem(index), true, names));
        if (m_items.size() + read.size() > INDEX_NONE)
            ThrowStorageError("Too many stored frames");
        m_items.insert(m_items.end(), read.begin(), read.end());
        KeepStored(read);
    }

    Index DeserializeItem(const SP<const Quessa::ISerializer>& node)
    {
        std::set<std::string> names = LiveNames();
        FrameItemPtr item = ReadItem(node, false, names);
        m_items.push_back(item);
        KeepStored({item});
        return static_cast<Index>(m_items.size() - 1);
    }

private:
    void Hand(SwapBatch batch) const
    {
        if (batch.empty())
            return;
        // Recorded before any of the files exists, so that a crash leaves no file unrecorded.
        m_files->Record();
        m_worker.Write(std::move(batch));
    }

    // The files a stored session names stay for it.
    void KeepStored(const std::vector<FrameItemPtr>& read)
    {
        std::vector<std::string> names;
        for (const FrameItemPtr& item : read) {
            const ioPath fileName = item->GetFileName();
            if (!fileName.empty())
                names.push_back(fileName.utf8string());
        }
        m_files->KeepStored(names);
    }

    // The names of the files the items hold.
    std::set<std::string> LiveNames() const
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
        FrameItemPtr item = std::make_shared<FrameItem>(m_directory, SP<Proc::IDataVideo>(),
                                                        m_bytesInMemory, m_files);
        if (inList)
            node->ReadObject(KEY_STORAGE_ITEM, *item);
        else
            item->Deserialize(node);
        const ioPath fileName = item->GetFileName();
        if (!fileName.empty() && !names.insert(fileName.utf8string()).second)
            ThrowStorageError("Frame file named twice: " + QuoteStoredText(fileName.utf8string()));
        return item;
    }

    // Shared with the items, which keep it exact and may outlive a batch in the worker.
    std::shared_ptr<std::atomic<std::uint64_t>> m_bytesInMemory =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::vector<FrameItemPtr> m_items;
    const ioPath m_directory;
    const std::function<std::string()> m_nameGenerator;
    // Shared with the items; moves with them (ExchangeItems).
    std::shared_ptr<FrameFiles> m_files;
    // Set only by a failed reload: a swapped-out frame is lost, so no frame is trusted again.
    mutable std::atomic<bool> m_failed{false};
    // Mutable: the const swaps hand it their batches.
    mutable FrameSwapWorker m_worker;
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

void FrameStorage::ExchangeItems(FrameStorage& other)
{
    m_impl->ExchangeItems(*other.m_impl);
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

bool FrameStorage::SwapForMemory(const std::vector<Index>& indices, bool afterCommit) const
{
    return m_impl->SwapForMemory(indices, afterCommit);
}

void FrameStorage::AttachRecord(const FrameFilesRecord& record)
{
    m_impl->AttachRecord(record);
}

void FrameStorage::CommitSession()
{
    m_impl->CommitSession();
}

void FrameStorage::AbortSession()
{
    m_impl->AbortSession();
}

FrameFiles::Counts FrameStorage::GetFileCounts() const
{
    return m_impl->GetFileCounts();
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

std::vector<Core::Property*> FrameStorage::StoredFileNames(Core::Property& stored)
{
    std::vector<Core::Property*> names;
    Core::Property* items = stored.Find(KEY_STORAGE_ITEMS);
    for (std::size_t i = 0; items && i < items->GetChildCount(); ++i) {
        Core::Property* item = items->GetChild(i).Find(KEY_STORAGE_ITEM);
        Core::Property* name = item ? item->Find(Conf::IFormatFile::TAG_FILENAME) : nullptr;
        if (name && name->GetType() == Core::Property::Type::String && !name->GetString().empty())
            names.push_back(name);
    }
    return names;
}

} // namespace Daxen
} // namespace Kelvor
