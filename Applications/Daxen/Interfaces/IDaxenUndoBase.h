// IDaxenUndoBase: the host's view of the edit history (undo, redo, reset and adding steps).
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

class IUndoTransactionManager;
class MaskInfo;
class ResetSettings;
class SettingsCore;

class DAXEN_EXPORT IDaxenUndoBase : public virtual IRefCountable {
protected:
    // Declared first: the destructors lead the slot order.
    ~IDaxenUndoBase() override = default;

public:
    virtual bool IsUndoEnabled() const = 0;
    virtual bool IsRedoEnabled() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Reset(const ResetSettings& settings) = 0;
    virtual IUndoTransactionManager& GetTransactionManager() = 0;
    // Bytes of the history's frames held in memory (frames swapped to files do not count),
    // capped at the largest unsigned value.
    virtual unsigned GetCoreSize() const = 0;
    virtual void Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                     const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) = 0;
    virtual void Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                     const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) = 0;
};

} // namespace Daxen
} // namespace Kelvor
