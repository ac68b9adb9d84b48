// IMultiUndoItem: one history that takes part in the undo manager's steps: the undo store's main
// history, or the history of one shape item.
#pragma once

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

// Not reference-counted: the undo store owns every participant for the manager's whole life.
class IMultiUndoItem {
public:
    // Step the own history back (forward) by one position and raise its drawer events; each
    // AddItem of the participant stands for exactly one position.
    virtual void MultiUndo() = 0;
    virtual void MultiRedo() = 0;
    // Unique among the participants of one manager and the same from session to session: the
    // stored steps name their participants by it.
    virtual const std::string& GetMultiName() const = 0;
    // Drop every position after the current one.
    virtual void Truncate() = 0;
    // The highest frame-storage index the remaining history uses; 0xFFFFFFFF for none.
    virtual std::uint32_t GetLastActiveFrameIndex() const = 0;

    virtual ~IMultiUndoItem() = default;
};

} // namespace Daxen
} // namespace Kelvor
