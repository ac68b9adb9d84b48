// TUndoImpl: one linear history of records, each with an optional nested history and the index
// of its frame in the frame storage; the primitives the undoable histories are built from.
#pragma once

#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

// Keys of the stored form, shared by every instance of the template.
namespace TUndoImplKeys {
extern const std::string INDEX;       // "Index"
extern const std::string ITEMS;       // "Items"
extern const std::string FRAME_INDEX; // "FrameIndex"
// "Info": the record of an entry.
const std::string& Info();
// Raises DaxenException (DAXEN_ERROR_FRAME_STORAGE) naming key when value is not an unsigned
// 32-bit number; stored indices are read through it.
Index CheckedIndex(std::int64_t value, const std::string& key);
} // namespace TUndoImplKeys

// T: the record of an entry. M: the nested history of an entry (void* for none). The template
// moves its index and keeps its list only: it never sends events, stores frames or talks to the
// undo manager; its owners do, through Get.
template <class T, class M>
class TUndoImpl : public virtual Quessa::ISerializable {
public:
    // One entry. It owns no frame: several entries may name the same frame index.
    class UndoItem : public virtual Quessa::ISerializable {
    public:
        UndoItem() = default;
        UndoItem(const T& info, Index frameIndex, std::shared_ptr<M> mask = std::shared_ptr<M>())
            : m_info(info), m_mask(std::move(mask)), m_frameIndex(frameIndex)
        {
        }
        UndoItem(const UndoItem&) = default;
        UndoItem& operator=(const UndoItem&) = default;
        ~UndoItem() override = default;

        const T& GetInfo() const { return m_info; }
        T& GetInfo() { return m_info; }
        void SetInfo(const T& info) { m_info = info; }
        const std::shared_ptr<M>& GetMask() const { return m_mask; }
        void SetMask(std::shared_ptr<M>& mask) { m_mask = mask; }
        Index GetFrameIndex() const { return m_frameIndex; }
        void SetFrameIndex(Index frameIndex) { m_frameIndex = frameIndex; }

        // "Info", then "FrameIndex" as an unsigned value (none is 4294967295).
        void Serialize(SP<Quessa::ISerializer> serializer) const override
        {
            serializer->WriteObject(TUndoImplKeys::Info(), m_info);
            serializer->WriteInt(TUndoImplKeys::FRAME_INDEX, m_frameIndex);
        }
        // A frame index that is not an unsigned 32-bit value is a DaxenException and leaves
        // the entry as it was.
        void Deserialize(SP<const Quessa::ISerializer> serializer) override
        {
            const Index frameIndex = TUndoImplKeys::CheckedIndex(
                serializer->ReadInt(TUndoImplKeys::FRAME_INDEX, m_frameIndex),
                TUndoImplKeys::FRAME_INDEX);
            serializer->ReadObject(TUndoImplKeys::Info(), m_info);
            m_frameIndex = frameIndex;
        }

    private:
        T m_info = T();
        std::shared_ptr<M> m_mask;
        Index m_frameIndex = INDEX_NONE;
    };

    // storage: shared by every history of one undo store, not owned; the template never calls
    // it, its owners keep their frames there.
    explicit TUndoImpl(FrameStorage* storage) : m_storage(storage) {}
    TUndoImpl(const TUndoImpl&) = default;
    TUndoImpl& operator=(const TUndoImpl&) = default;
    // Touches neither the storage nor the frames the entries name.
    ~TUndoImpl() override = default;

    // "Index" (none is 4294967295), then the array "Items" with "Info" and "FrameIndex" in each
    // element, followed by what SerializeMask adds to it.
    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        serializer->WriteInt(TUndoImplKeys::INDEX, m_currentIndex);
        const SP<Quessa::ISerializerArray> items = serializer->CreateArray(TUndoImplKeys::ITEMS);
        for (const UndoItem& item : m_items) {
            const SP<Quessa::ISerializer> node = items->AddItem();
            item.Serialize(node);
            SerializeMask(item, node);
        }
    }

    // A node without "Index" or "Items" changes nothing. Otherwise the stored entries replace
    // these. Stored input is checked before anything changes: a frame index that is not an
    // unsigned 32-bit value, or a current index that names no entry read (0xFFFFFFFF is valid
    // only with no entries), is a DaxenException (DAXEN_ERROR_FRAME_STORAGE); that and any
    // failure of a record or of DeserializeMask leave the history as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        if (!serializer || !serializer->HasKey(TUndoImplKeys::INDEX) ||
            !serializer->HasKey(TUndoImplKeys::ITEMS))
            return;
        std::vector<UndoItem> items;
        const SP<const Quessa::ISerializerArray> nodes = serializer->GetArray(TUndoImplKeys::ITEMS);
        const std::size_t count = nodes ? nodes->GetCount() : 0;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const SP<const Quessa::ISerializer> node = nodes->GetItem(i);
            UndoItem item(T(), INDEX_NONE);
            item.Deserialize(node);
            DeserializeMask(item, node);
            items.push_back(std::move(item));
        }
        const Index currentIndex = TUndoImplKeys::CheckedIndex(
            serializer->ReadInt(TUndoImplKeys::INDEX, m_currentIndex), TUndoImplKeys::INDEX);
        const bool valid = items.empty() ? currentIndex == INDEX_NONE : currentIndex < items.size();
        if (!valid)
            DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                                       "Stored history index " + std::to_string(currentIndex) +
                                           " does not name one of its " +
                                           std::to_string(items.size()) + " entries"));
        m_items.swap(items);
        m_currentIndex = currentIndex;
    }

    // Drops every entry after the current one, then appends a copy of info, with no nested
    // history and no frame, as the new current entry. Always returns true.
    virtual bool Push(const T& info)
    {
        ResizeToCurrent();
        m_items.emplace_back(info, INDEX_NONE);
        ++m_currentIndex;
        return true;
    }

    // Both false on an empty history.
    virtual bool IsUndoEnabledImpl() const { return !m_items.empty() && m_currentIndex != 0; }
    virtual bool IsRedoEnabledImpl() const
    {
        return !m_items.empty() &&
               std::uint64_t(m_items.size()) - 1 > std::uint64_t(m_currentIndex);
    }
    // Step the index by one. Without anything to undo or redo they do nothing, so that the
    // index always names an entry.
    virtual void UndoImpl()
    {
        if (IsUndoEnabledImpl())
            --m_currentIndex;
    }
    virtual void RedoImpl()
    {
        if (IsRedoEnabledImpl())
            ++m_currentIndex;
    }
    // Nothing to reset here; owners replace it.
    virtual bool ResetImpl(const ResetSettings& /*settings*/) { return false; }
    virtual Index GetCurrentIndexImpl() const { return m_currentIndex; }
    virtual std::size_t GetItemCount() const { return m_items.size(); }
    // Drops every entry after the current one; the frames stay in the storage.
    virtual void TruncateImpl() { ResizeToCurrent(); }
    // The highest frame index named by the entries up to the current one; 0xFFFFFFFF when
    // none of them has a frame.
    virtual Index GetLastActiveFrameIndexImpl() const
    {
        if (m_items.empty() || static_cast<std::int32_t>(m_currentIndex) < 0 ||
            m_currentIndex >= m_items.size())
            return INDEX_NONE;
        Index last = m_items[m_currentIndex].GetFrameIndex();
        for (Index i = m_currentIndex; i-- > 0;)
            last = MaxIndex(last, m_items[i].GetFrameIndex());
        return last;
    }
    // Hooks through which owners store their nested histories in an entry's element.
    virtual void SerializeMask(const UndoItem& /*item*/,
                               const SP<Quessa::ISerializer>& /*itemNode*/) const
    {
    }
    virtual void DeserializeMask(UndoItem& /*item*/,
                                 const SP<const Quessa::ISerializer>& /*itemNode*/)
    {
    }
    virtual bool StayInMemory(Index step) const { return step == m_currentIndex; }

    // The entry at index, or the current one for 0xFFFFFFFF. An index that names no entry is a
    // DaxenException rather than a read outside the list.
    const UndoItem& Get(Index index) const { return m_items[CheckedPosition(index)]; }
    UndoItem& Get(Index index) { return m_items[CheckedPosition(index)]; }

    // Raises DaxenException (DAXEN_ERROR_FRAME_STORAGE) when an entry names a frame at or
    // above frameCount; owners call it once the frame storage of a stored session is read.
    void CheckFrameIndices(Index frameCount) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const Index frameIndex = m_items[i].GetFrameIndex();
            if (frameIndex != INDEX_NONE && frameIndex >= frameCount)
                DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                                           "History entry " + std::to_string(i) + " names frame " +
                                               std::to_string(frameIndex) + " of " +
                                               std::to_string(frameCount)));
        }
    }

    // For a history whose frames moved, index for index, into storage
    // (FrameStorage::ExchangeItems).
    void RebindStorage(FrameStorage* storage) { m_storage = storage; }

    // Bytes of plane 0 of frame; 0 for no frame.
    static std::uint64_t GetFrameSize(const SP<Proc::IDataVideo>& frame)
    {
        return frame ? static_cast<std::uint64_t>(frame->GetPlane(0).GetSize()) : 0;
    }

protected:
    void ResizeToCurrent()
    {
        // 32-bit on purpose: an empty history (index 0xFFFFFFFF) resizes to no entries.
        m_items.resize(static_cast<Index>(m_currentIndex + 1u));
    }

    std::size_t CheckedPosition(Index index) const
    {
        const Index position = index == INDEX_NONE ? m_currentIndex : index;
        if (position >= m_items.size())
            DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                                       "History has no entry " + std::to_string(position)));
        return position;
    }

    std::vector<UndoItem> m_items;
    // 0xFFFFFFFF while there are no entries.
    Index m_currentIndex = INDEX_NONE;
    FrameStorage* m_storage = nullptr;
};

// Names for the place of a history in its owner's class tree; both behave as TUndoImpl.
template <class T, class M>
class TUndoImplTop : public TUndoImpl<T, M> {
public:
    using TUndoImpl<T, M>::TUndoImpl;
    ~TUndoImplTop() override = default;
};

template <class T, class M>
class TUndoImplBottom : public TUndoImpl<T, M> {
public:
    using TUndoImpl<T, M>::TUndoImpl;
    ~TUndoImplBottom() override = default;
};

} // namespace Daxen
} // namespace Kelvor
