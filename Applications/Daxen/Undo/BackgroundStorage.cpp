/*
 * Serves decoded background pictures by path from a list of items, each linking a path to an index
 * in the frame storage. An item can outlast its frame, so Get checks the index before use and
 * decodes the file again where that is allowed. Items that come from Deserialize or KeepClosed
 * carry the stored mark, which bars such loading. The active index follows the last picture
 * served, so that the one before it can be swapped out.
 */
#include "Applications/Daxen/Undo/BackgroundStorage.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Undo/TUndoImpl.h"
#include "Platform/Core/Files.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Quessa/ImageLoader.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string KEY_ITEMS = "Items";
const std::string KEY_PATH = "Path";
const std::string KEY_INDEX = "Index";

// The formats the engine's own image loader accepts: BGR24, and BGRA for pictures with alpha.
Quessa::ImageLoader MakeLoader()
{
    Proc::SettingsColorspaceConverter converter({PIX_FMT_BGR24, PIX_FMT_BGRA});
    converter.SetPadColor(0, 0, 0);
    return Quessa::ImageLoader(converter);
}

// Only paths the engine asked for in this session reach here.
SP<Proc::IDataVideo> Load(const ioPath& path)
{
    // Devices, pipes and folders are never read: they may block or never end.
    const std::string unusable = Core::WhyNotRegularFile(path);
    // WhyNotRegularFile answers with a reason, and an empty text means the path is a regular file.
    if (!unusable.empty())
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_OPEN, "Background " +
                                                             QuoteStoredText(path.utf8string()) +
                                                             " cannot be loaded: " + unusable));
    return MakeLoader().LoadFrame(path);
}

} // namespace

BackgroundStorage::BackgroundStorage(FrameStorage* storage) : m_storage(storage) {}

BackgroundStorage::~BackgroundStorage() = default;

SP<Proc::IDataVideo> BackgroundStorage::Get(const ioPath& path) const
{
    SP<Proc::IDataVideo> frame;
    auto found = std::find_if(m_items.begin(), m_items.end(),
                              [&](const Item& item) { return item.path == path; });
    if (found != m_items.end()) {
        const Index index = found->frameIndex;
        // The storage may have become shorter since the item was made. With 5 frames left, index 5
        // counts as no frame and goes on to the stored test or a new load.
        if (index != INDEX_NONE && index < m_storage->GetCount())
            frame = m_storage->GetFrame(index);
        if (!frame && found->stored) {
            // A stored session names this file, but its picture did not come with it.
            LOG(WARNING) << "Background " << QuoteStoredText(path.utf8string())
                         << " has no stored frame; not opened";
            return SP<Proc::IDataVideo>();
        }
    }
    if (!frame) {
        // A load that throws leaves the items and the active index as they were, since both are
        // changed after it.
        frame = Load(path);
        const Index index = m_storage->AddFrame(frame);
        if (found != m_items.end())
            found->frameIndex = index;
        else
            found = m_items.insert(m_items.end(), Item{path, index, false});
    }
    const Index index = found->frameIndex;
    if (m_active != INDEX_NONE && m_active != index)
        m_storage->Swap({m_active});
    m_active = index;
    return frame;
}

Index BackgroundStorage::GetLastActiveFrameIndex() const
{
    Index last = INDEX_NONE;
    for (const Item& item : m_items)
        last = MaxIndex(last, item.frameIndex);
    return last;
}

void BackgroundStorage::KeepClosed(const std::vector<ioPath>& paths)
{
    std::set<std::string> held;
    for (const Item& item : m_items)
        held.insert(item.path.utf8string());
    std::vector<Item> added;
    // The insert fails for a text already held, so one test drops both paths that have an item and
    // repeats within the argument.
    for (const ioPath& path : paths)
        if (!path.empty() && held.insert(path.utf8string()).second)
            added.push_back(Item{path, INDEX_NONE, true});
    m_items.insert(m_items.end(), added.begin(), added.end());
}

// The active index goes along with the items, because it names a frame of the same storage as they
// do.
void BackgroundStorage::ExchangeItems(BackgroundStorage& other)
{
    m_items.swap(other.m_items);
    std::swap(m_active, other.m_active);
}

void BackgroundStorage::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const SP<Quessa::ISerializerArray> items = serializer->CreateArray(KEY_ITEMS);
    for (const Item& item : m_items) {
        const SP<Quessa::ISerializer> node = items->AddItem();
        node->WriteString(KEY_PATH, item.path.utf8string());
        node->WriteInt(KEY_INDEX, item.frameIndex);
    }
}

void BackgroundStorage::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const SP<const Quessa::ISerializerArray> nodes = serializer->GetArray(KEY_ITEMS);
    if (!nodes)
        return;
    std::vector<Item> read;
    for (std::size_t i = 0; i < nodes->GetCount(); ++i) {
        const SP<const Quessa::ISerializer> node = nodes->GetItem(i);
        Item item;
        item.path = ioPath(node->ReadString(KEY_PATH, std::string()));
        // An element without an index reads as INDEX_NONE; Get then answers null for its path, as
        // the item is also marked stored.
        item.frameIndex =
            TUndoImplKeys::CheckedIndex(node->ReadInt(KEY_INDEX, INDEX_NONE), KEY_INDEX);
        item.stored = true;
        read.push_back(std::move(item));
    }
    m_items.insert(m_items.end(), read.begin(), read.end());
}

} // namespace Daxen
} // namespace Kelvor
