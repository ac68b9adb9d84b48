/*
 * Keeps a constant copy of one job's save settings in a reference-counted object that is handed
 * out through its interface.
 */
#include "Applications/Daxen/CoreUtil/SettingsSaveWrapper.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

SP<const ISettingsSave> SettingsSaveWrapper::Create(const SettingsSave& settings)
{
    return MakeSP<SettingsSaveWrapper>(settings);
}

SettingsSaveWrapper::SettingsSaveWrapper(const SettingsSave& settings) : m_settings(settings) {}

SettingsSaveWrapper::~SettingsSaveWrapper() = default;

// The reference points into this object, so hold the SP for as long as the settings are read.
const SettingsSave& SettingsSaveWrapper::GetSettings() const
{
    return m_settings;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
