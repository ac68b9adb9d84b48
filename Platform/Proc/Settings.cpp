/*
 * Supplies the base defaults for comparing and filling settings: both throw, naming the class id,
 * until a derived class overrides them.
 */
#include "Platform/Proc/Settings.h"

#include <stdexcept>

namespace Kelvor {
namespace Proc {

bool Settings::IsEqualTo(const Settings&) const
{
    BOOST_THROW_EXCEPTION(AddStack(
        std::logic_error("Not implemented comparison for settings CLASS_ID=" + GetClassId())));
}

void Settings::Deserialize(const std::string&)
{
    BOOST_THROW_EXCEPTION(AddStack(SettingsException(
        "Not implemented fill from string for settings CLASS_ID=" + GetClassId())));
}

} // namespace Proc
} // namespace Kelvor
