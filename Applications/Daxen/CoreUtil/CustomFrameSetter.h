// CustomFrameSetter: replaces the picture with a blank canvas (the background of a collage) as
// one undoable step, hiding the shape items of the old picture, and shows them again on reset.
#pragma once

#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <mutex>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Stored with the session, so that a resumed session can still show the hidden items on reset.
// Threads: SetCustomFrame and ResetCustomFrame are called one at a time (the engine holds its
// history gate for them); Serialize may run on another thread meanwhile (a session save), so
// the remembered items are guarded by a mutex of their own, a leaf.
class CustomFrameSetter : public virtual Quessa::ISerializable {
public:
    // undo is the engine's member itself, read at every use, so the setter follows when the
    // engine replaces its store.
    explicit CustomFrameSetter(SP<IDaxenUndo>& undo);
    ~CustomFrameSetter() override;

    CustomFrameSetter(const CustomFrameSetter&) = delete;
    CustomFrameSetter& operator=(const CustomFrameSetter&) = delete;

    // Adds the canvas step, with shapes placed on it when there are any, and hides the items
    // active before; one undo step. On failure the change is rolled back (inside a transaction
    // that was open already, its owner decides) and the items hidden by an earlier call are
    // still the ones remembered.
    void SetCustomFrame(const SP<CustomFrameSettings>& settings, std::vector<ShapeInfo>&& shapes);
    // Resets the history as requested and shows the hidden items again; one undo step. On
    // failure the change is rolled back in the same way and the items stay remembered.
    void ResetCustomFrame(const ResetSettings& request);

    // Exchanges the remembered items with hidden, so that a session read elsewhere is taken
    // whole.
    void SwapHidden(std::vector<ShapeInfo>& hidden) noexcept;

    // "Items": one element per hidden item, each holding the item as "Item".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Appends the stored items to those held; without "Items" nothing is read. An item that
    // cannot be read is thrown; the ones read before it stay.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

private:
    struct CanvasStep {
        SettingsCore settings;
        SP<Proc::IDataVideo> frame;
    };

    static CanvasStep GenerateCustomFrame(const SP<CustomFrameSettings>& settings);
    // Stores a copy of each item with the visibility and the undo manager's current tool.
    void SetShapesVisible(const std::vector<ShapeInfo>& items, bool visible) const;
    IDaxenUndo& Store() const;
    std::vector<ShapeInfo> Hidden() const;

    SP<IDaxenUndo>& m_undo;
    mutable std::mutex m_hiddenMutex; // guards m_hidden
    std::vector<ShapeInfo> m_hidden;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
