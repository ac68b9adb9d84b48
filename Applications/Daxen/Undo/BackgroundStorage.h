// BackgroundStorage: the decoded background images of one undo store, each file loaded once and
// kept as a frame in the frame storage; only the background handed out last stays in memory.
#pragma once

#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Platform/Core/Path.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

// Paths read from a stored session are outside input: they are served only from the frames
// stored with the session and never opened on disk. Only paths first asked for in this session
// are loaded from their files.
class BackgroundStorage : public virtual Quessa::ISerializable {
public:
    // storage: the undo store's frame storage; not owned, must outlive this object.
    explicit BackgroundStorage(FrameStorage* storage);
    BackgroundStorage(const BackgroundStorage&) = delete;
    BackgroundStorage& operator=(const BackgroundStorage&) = delete;
    ~BackgroundStorage() override;

    // The background image of path, as a BGR24 or BGRA frame. A path asked for before is
    // fetched from the frame storage; a new one is decoded from its file, which must be a
    // regular file (else IOExceptionGrelvin, DAXEN_ERROR_OPEN); loader errors pass through.
    // A path read from a stored session without a stored frame gives null (logged as a
    // WARNING). The background handed out before, when another, is swapped to disk.
    SP<Proc::IDataVideo> Get(const ioPath& path) const;

    // The largest frame index held, for truncating the frame storage; INDEX_NONE when none.
    Index GetLastActiveFrameIndex() const;

    // Registers each path that no item holds yet as read from a stored session without a
    // stored frame, so that Get never opens it on disk. Paths are compared as their text, as
    // the stored form keeps them; empty paths are skipped.
    void KeepClosed(const std::vector<ioPath>& paths);

    // Exchanges the backgrounds with other's; for frame storages whose items were swapped
    // (FrameStorage::ExchangeItems), so that the frame indices still name the same frames.
    void ExchangeItems(BackgroundStorage& other);

    // The array "Items" with one element {"Path", "Index"} per background, in loading order.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Appends the stored items (no frame is loaded). An "Index" that is not an unsigned 32-bit
    // value raises DaxenException (DAXEN_ERROR_FRAME_STORAGE) and appends nothing.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

private:
    struct Item {
        ioPath path;
        Index frameIndex = INDEX_NONE;
        // Read from a stored session: never opened on disk.
        bool stored = false;
    };

    FrameStorage* m_storage;
    // Changed by the const Get: the storage is a cache behind it.
    mutable std::vector<Item> m_items;
    mutable Index m_active = INDEX_NONE;
};

} // namespace Daxen
} // namespace Kelvor
