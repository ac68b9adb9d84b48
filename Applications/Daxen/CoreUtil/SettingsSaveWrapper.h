// CoreUtil::SettingsSaveWrapper: the implementation of ISettingsSave that the save manager
// makes for each submitted job.
#pragma once

#include "Applications/Daxen/Interfaces/ISettingsSave.h"
#include "Platform/Core/RefCount.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

class SettingsSaveWrapper : public virtual ISettingsSave, public RefCountImpl {
public:
    // Takes a copy, so the caller may change or drop its settings right away. The copy shares
    // the filter and format settings objects and clones the image metadata, as SettingsSave's
    // copy does.
    static SP<const ISettingsSave> Create(const SettingsSave& settings);

    const SettingsSave& GetSettings() const override;

private:
    KELVOR_MAKE_SP_FRIEND;
    explicit SettingsSaveWrapper(const SettingsSave& settings);
    ~SettingsSaveWrapper() override;

    const SettingsSave m_settings;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
