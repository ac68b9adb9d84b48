/*
 * Turns failures into ThrowEvent deliveries for the host's core handlers. Inside a catch block,
 * SendCurrentThrowEvent wraps the exception in flight and passes it to SendThrowEvent, which
 * builds one event for the whole handler list. A component that reports through a callback takes
 * another path: the callable from MakeThrowEventCallback first turns the reported error into an
 * exception pointer with CaptureFailure. FailureMessage serves reports that carry text only.
 */
#include "Applications/Daxen/CoreUtil/CoreEvents.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include <exception>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

void SendThrowEvent(const CoreHandlerList& handlers, const boost::exception_ptr& exception,
                    const std::string& action, const EventParams& params)
{
    const ICoreEventHandler::ThrowEvent event(exception, action, params);
    handlers.PerformForEachEventHandler(
        [&event](ICoreEventHandler& handler) { handler.HandleThrowEvent(event); });
}

void SendCurrentThrowEvent(const CoreHandlerList& handlers, const std::string& action,
                           const EventParams& params)
{
    SendThrowEvent(handlers, boost::current_exception(), action, params);
}

boost::exception_ptr CaptureFailure(const std::exception& error) noexcept
{
    try {
        // A report made inside a catch block of error itself shares the original; any other
        // exception in flight is not the one reported.
        if (std::current_exception()) {
            try {
                // Rethrowing gives access to the object in flight; its address, not its type or
                // text, tells whether it is the reported one.
                throw;
            } catch (const std::exception& inFlight) {
                if (&inFlight == &error)
                    return boost::current_exception();
            } catch (...) {
            }
        }
        const DaxenError code = ErrorCodeOf(error);
        // A code of 0 counts as no code, so the new exception then carries the description alone.
        return boost::copy_exception(code != 0 ? DaxenException(code, DescriptionOf(error))
                                               : DaxenException(DescriptionOf(error)));
    } catch (...) {
        // Building the copy can itself throw, for instance when memory runs out; the result is
        // then a null pointer.
        return boost::exception_ptr();
    }
}

std::string FailureMessage() noexcept
{
    static const char* const UNKNOWN = "unknown error";
    // A rethrow without an exception in flight would end the process.
    if (!std::current_exception())
        return UNKNOWN;
    // The outer try is needed because the inner handlers build strings, and a handler's own
    // exception is not caught by its siblings.
    try {
        try {
            throw;
        } catch (const Exception& error) {
            const std::string* description = boost::get_error_info<TagDescription>(error);
            return description && !description->empty() ? *description : UNKNOWN;
        } catch (const std::exception& error) {
            return error.what();
        } catch (...) {
            return UNKNOWN;
        }
    } catch (...) {
        // Copying the text failed.
        return UNKNOWN;
    }
}

ErrorCallback MakeThrowEventCallback(const CoreHandlerList& handlers,
                                     std::function<EventParams()> params)
{
    return [&handlers, params = std::move(params)](const std::exception& error,
                                                   const std::string& action) {
        // An empty params function is allowed and stands for an empty map.
        SendThrowEvent(handlers, CaptureFailure(error), action, params ? params() : EventParams());
    };
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
