// CoreUtil::CoreEvents: how the engine tells the host's core handlers of a failure: one
// ThrowEvent with the caught exception, the command's action name and its parameters.
#pragma once

#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Platform/Core/EventHandlerList.h"

#include <boost/exception_ptr.hpp>

#include <exception>
#include <functional>
#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

using CoreHandlerList = Core::EventHandlerList<ICoreEventHandler, Core::SyncExecutePolicy>;
using EventParams = std::map<std::string, std::string>;

// Delivers ThrowEvent(exception, action, params) to every handler on the calling thread. A
// handler that throws ends the delivery and its exception reaches the caller.
void SendThrowEvent(const CoreHandlerList& handlers, const boost::exception_ptr& exception,
                    const std::string& action, const EventParams& params);

// The same for the exception in flight; only inside a catch block.
void SendCurrentThrowEvent(const CoreHandlerList& handlers, const std::string& action,
                           const EventParams& params);

// A shareable pointer to error: the exception in flight when error is that very object (so the
// host gets it with its type and error information), else a DaxenException with error's code
// and description. Never throws.
boost::exception_ptr CaptureFailure(const std::exception& error) noexcept;

// The message of the exception in flight, for a report that carries text only: a base
// exception's description, or "unknown error" when it has none (its what() names only its
// type); a standard exception's what(); "unknown error" for anything else. Only inside a catch
// block; never throws.
std::string FailureMessage() noexcept;

// The error callback of a component whose failures the host hears as core error events: each
// report becomes one ThrowEvent with its action and the parameters params() gives at that
// moment. It runs on the reporting thread, so params must be safe to call there. handlers must
// outlive the callback.
ErrorCallback MakeThrowEventCallback(const CoreHandlerList& handlers,
                                     std::function<EventParams()> params);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
