// ISavable: whether the editing state has changes the user has not saved yet.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT ISavable {
public:
    virtual bool IsSaved() const = 0;
    // Marks the state saved (or not) and announces the change.
    virtual void SetSaved(bool saved) = 0;

protected:
    // Declared last: the destructors follow the two operations in the slot order.
    virtual ~ISavable() = default;
};

} // namespace Daxen
} // namespace Kelvor
