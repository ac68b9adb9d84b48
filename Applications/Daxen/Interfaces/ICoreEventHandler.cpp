/*
 * Builds the two event records from their parts; each constructor only stores its arguments.
 */
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"

#include "Applications/Daxen/Interfaces/ISettingsSave.h"

#include <utility>

namespace Kelvor {
namespace Daxen {

// The strings and the map are copied, so the event outlives the caller's own.
ICoreEventHandler::ThrowEvent::ThrowEvent(const boost::exception_ptr& exception,
                                          const std::string& action,
                                          const std::map<std::string, std::string>& params)
    : exception(exception), action(action), params(params)
{
}

// The pointers arrive by value and are moved in, sparing a second reference.
ICoreEventHandler::SavedEvent::SavedEvent(SP<IBlob> blob, SP<const ISettingsSave> settings,
                                          bool lastInQueue)
    : blob(std::move(blob)), settings(std::move(settings)), lastInQueue(lastInQueue)
{
}

} // namespace Daxen
} // namespace Kelvor
