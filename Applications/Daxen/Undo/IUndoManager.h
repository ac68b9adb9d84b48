// IUndoManager: the one sequence of undo steps over the separate histories of an undo store,
// with the engine's current tool.
#pragma once

#include "Applications/Daxen/Interfaces/IDaxenUndoBase.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {

class IMultiUndoItem;

// The IDaxenUndoBase part answers undo, redo and transactions; its Reset, Add and Set do
// nothing and GetCoreSize is 0, since the undo store implements those for the engine.
class IUndoManager : public virtual IRefCountable,
                     public virtual IDaxenUndoBase,
                     public virtual IToolsId,
                     public virtual Quessa::ISerializable {
public:
    KELVOR_SP_ALIASES(IUndoManager);

    // Makes the participant known under its multi name, so that stored steps naming it can be
    // read back; the first registration of a name stays.
    virtual void SetAvailableItem(IMultiUndoItem* item) = 0;
    // Records that the participant changed by one position: a new step, or a part of the open
    // transaction's step.
    virtual void AddItem(IMultiUndoItem* item) = 0;
    // Cuts the redo steps of every participant and of the manager, and the frames at the end
    // of the storage that no remaining state uses. Called before every change.
    virtual void Truncate() = 0;

protected:
    ~IUndoManager() override = default;
};

} // namespace Daxen
} // namespace Kelvor
