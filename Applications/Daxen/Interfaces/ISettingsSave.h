// ISettingsSave: a save job's own, unchangeable copy of the save settings it was submitted
// with, shared by the job and every event it produces.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT ISettingsSave : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(ISettingsSave);

    ~ISettingsSave() override = default;
    virtual const SettingsSave& GetSettings() const = 0;
};

} // namespace Daxen
} // namespace Kelvor
