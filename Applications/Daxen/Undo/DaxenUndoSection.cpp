// The undo store's stored section: writing it, and reading it all or nothing into a new store.
#include "Applications/Daxen/Undo/DaxenUndo.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// Keys of the undo section; the sub-records write their own keys inside.
const std::string KEY_SHAPE = "Shape";
const std::string KEY_UNDO_MANAGER = "UndoManager";
const std::string KEY_FRAMES = "Frames";
const std::string KEY_BACKGROUND = "Background";
const std::string KEY_MASK = "Mask";

[[noreturn]] void ThrowStored(const std::string& description)
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "Stored undo section: " + description));
}

} // namespace

std::vector<Core::Property*> IDaxenUndo::StoredFrameFileNames(Core::Property& section)
{
    Core::Property* frames = section.Find(KEY_FRAMES);
    return frames ? FrameStorage::StoredFileNames(*frames) : std::vector<Core::Property*>();
}

void IDaxenUndo::CheckStoredRecords(const SP<const Quessa::ISerializer>& section)
{
    if (!section)
        return;
    ShapeUndo::CheckStored(section->GetChild(KEY_SHAPE));
    const SP<const Quessa::ISerializerArray> steps = section->GetArray(TUndoImplKeys::ITEMS);
    for (std::size_t i = 0; steps && i < steps->GetCount(); ++i) {
        // As the history reads a step's record.
        SettingsCore settings;
        try {
            steps->GetItem(i)->ReadObject(TUndoImplKeys::Info(), settings);
        } catch (const std::exception& error) {
            DAXEN_THROW(DaxenException(ErrorCodeOf(error), "Stored undo section: step " +
                                                               std::to_string(i) + ": " +
                                                               DescriptionOf(error)));
        }
    }
}

void DaxenUndo::SerializeMask(const UndoItem& item, const SP<Quessa::ISerializer>& itemNode) const
{
    if (item.GetMask())
        itemNode->WriteObject(KEY_MASK, *item.GetMask());
}

void DaxenUndo::DeserializeMask(UndoItem& item, const SP<const Quessa::ISerializer>& itemNode)
{
    auto mask = std::make_shared<MaskUndo>(&m_frames);
    itemNode->ReadObject(KEY_MASK, *mask);
    item.SetMask(mask);
}

void DaxenUndo::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const UndoManager::Lock lock(*m_undoManager);
    serializer->WriteObject(KEY_SHAPE, *m_shapes);
    serializer->WriteObject(KEY_UNDO_MANAGER,
                            static_cast<const Quessa::ISerializableBase&>(*m_undoManager));
    serializer->WriteObject(KEY_FRAMES, m_frames);
    serializer->WriteObject(KEY_BACKGROUND, *m_backgrounds);
    History::Serialize(serializer);
}

void DaxenUndo::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const UndoManager::Lock lock(*m_undoManager);
    if (!serializer)
        return;
    if (!m_items.empty() || m_frames.GetCount() != 0 ||
        m_shapes->GetShapeItemCount(ShapeType::ALL) != 0)
        DAXEN_THROW(DaxenException("A stored history is read only into a new undo store"));
    // The sub-records keep what they read before a failure, and shape items stay registered
    // with the undo manager: the section is read once, into a scratch store, and checked there
    // while this store is untouched.
    const SP<DaxenUndo> scratch = MakeSP<DaxenUndo>(m_tempDir, m_frameNameGenerator);
    scratch->ReadStored(serializer);

    // Read and checked: what follows only moves the scratch store's content in. The frame
    // storages swap their items, so every frame index read names the same frame here.
    m_shapes->TakeItems(*scratch->m_shapes);
    m_undoManager->TakeSteps(*scratch->m_undoManager);
    m_frames.ExchangeItems(scratch->m_frames);
    m_items.swap(scratch->m_items);
    std::swap(m_currentIndex, scratch->m_currentIndex);
    m_stepFramesKnown = 0;
    m_sharedFrames = scratch->m_sharedFrames;
    for (const UndoItem& step : m_items)
        step.GetMask()->RebindStorage(&m_frames);
    m_backgrounds->ExchangeItems(*scratch->m_backgrounds);
    m_drawableFrameInfo = scratch->m_drawableFrameInfo;
}

void DaxenUndo::ReadStored(const SP<const Quessa::ISerializer>& serializer)
{
    History::Deserialize(serializer);
    serializer->ReadObject(KEY_FRAMES, m_frames);
    CheckStoredSteps();
    serializer->ReadObject(KEY_BACKGROUND, *m_backgrounds);
    const Index backgroundFrame = m_backgrounds->GetLastActiveFrameIndex();
    if (backgroundFrame != INDEX_NONE && backgroundFrame >= m_frames.GetCount())
        ThrowStored("a background names frame " + std::to_string(backgroundFrame) + " of " +
                    std::to_string(m_frames.GetCount()));
    KeepStoredBackgroundsClosed();
    serializer->ReadObject(KEY_SHAPE, *m_shapes);
    serializer->ReadObject(KEY_UNDO_MANAGER,
                           static_cast<Quessa::ISerializableBase&>(*m_undoManager));
    if (!m_items.empty()) {
        const Index frame = m_items[m_currentIndex].GetFrameIndex();
        if (frame != INDEX_NONE)
            m_drawableFrameInfo = m_frames.GetFrameInfo(frame);
    }
}

void DaxenUndo::CheckStoredSteps()
{
    const Index frameCount = m_frames.GetCount();
    History::CheckFrameIndices(frameCount);
    // Written by this store, every step and mask change names a frame of its own; a history
    // that shares one keeps it until no entry names it.
    std::unordered_set<Index> named;
    const auto name = [&](Index frame) {
        if (frame != INDEX_NONE && !named.insert(frame).second)
            m_sharedFrames = true;
    };
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const UndoItem& step = m_items[i];
        const std::string where = "step " + std::to_string(i);
        const MaskUndo& mask = *step.GetMask();
        if (mask.GetItemCount() == 0)
            ThrowStored(where + " has no mask history");
        mask.CheckFrameIndices(frameCount);
        name(step.GetFrameIndex());
        for (std::size_t change = 0; change < mask.GetItemCount(); ++change)
            name(mask.Get(static_cast<Index>(change)).GetFrameIndex());
        // A mask history over another picture size would paste and count outside its frames.
        const Index frame = step.GetFrameIndex();
        if (frame != INDEX_NONE) {
            const Conf::FrameInfo& size = m_frames.GetFrameInfo(frame);
            const MaskInfo& picture = mask.Get(0).GetInfo();
            if (picture.right != std::uint32_t(size.width) ||
                picture.bottom != std::uint32_t(size.height))
                ThrowStored(where + " has a mask of another size than its frame");
        }
        // Reset steps are followed down their package indices: each must name an earlier step.
        const EffectsSettings& effects = step.GetInfo().effects;
        const Index package = effects.package.packageIndex;
        if (package != INDEX_NONE && package >= m_items.size())
            ThrowStored(where + " names package step " + std::to_string(package));
        if (package != INDEX_NONE && effects.IsReset() && package >= i)
            ThrowStored(where + " is a reset of the later step " + std::to_string(package));
    }
}

void DaxenUndo::KeepStoredBackgroundsClosed()
{
    // Background files named by the stored steps but not stored as frames: registered as read
    // from the session, so the background storage never opens them on disk.
    std::vector<ioPath> named;
    for (const UndoItem& step : m_items)
        if (const SP<BackgroundSettings>& background = step.GetInfo().background)
            named.emplace_back(background->fileName);
    m_backgrounds->KeepClosed(named);
}

} // namespace Daxen
} // namespace Kelvor
