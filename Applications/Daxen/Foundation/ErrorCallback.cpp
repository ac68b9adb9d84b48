/*
 * Delivers failures to a callback without letting a second failure escape. ReportCurrentFailure
 * rethrows the exception in flight to learn its type, then passes it to ReportFailure, which calls
 * the callback or, lacking one, logs. Both are noexcept, so whatever the callback throws has to be
 * caught here.
 */
#include "Applications/Daxen/Foundation/ErrorCallback.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {

// Plain literals that copy no other constant, so they may be built in any order.
const std::string CoreAction::UNDO = "UNDO";
const std::string CoreAction::REDO = "REDO";
const std::string CoreAction::RESET = "RESET";
const std::string CoreAction::FATAL_ERROR = "FATAL_ERROR";
const std::string CoreAction::SCENE_RENDERING = "SCENE_RENDERING";
const std::string CoreAction::COPYPASTE = "COPYPASTE";
const std::string CoreAction::APPLY_SHAPE = "APPLY_SHAPE";
const std::string CoreAction::READ_MASK = "READ_MASK";
const std::string CoreAction::SAVE = "SAVE";
const std::string CoreAction::SAVE_MASK = "SAVE_MASK";
const std::string CoreAction::RESIZE_MASK = "RESIZE_MASK";
const std::string CoreAction::OPEN = "OPEN";
const std::string CoreAction::APPLY_EFFECT = "APPLY_EFFECT";
const std::string CoreAction::PAINT = "PAINT";

void ReportFailure(const ErrorCallback& callback, const std::exception& error,
                   const std::string& action) noexcept
{
    try {
        // Calling an empty std::function would throw std::bad_function_call, so this case is
        // logged with the original failure's description instead.
        if (!callback) {
            LOG(WARNING) << "Unreported failure (" << action << "): " << DescriptionOf(error);
            return;
        }
        callback(error, action);
    } catch (const std::exception& callbackError) {
        // Describes the callback's own exception; the failure that was being reported is not in
        // this line.
        LOG(WARNING) << "The error callback failed (" << action
                     << "): " << DescriptionOf(callbackError);
    } catch (...) {
        LOG(WARNING) << "The error callback failed (" << action << ")";
    }
}

void ReportCurrentFailure(const ErrorCallback& callback, const std::string& action,
                          const std::string& unknownText) noexcept
{
    try {
        // Rethrows the exception being handled so that the catch clauses can sort it by type. With
        // none in flight, a bare throw ends the program through std::terminate.
        throw;
    } catch (const std::exception& error) {
        ReportFailure(callback, error, action);
    } catch (...) {
        // Building the DaxenException allocates and may itself throw; this inner try keeps that
        // from leaving a noexcept function.
        try {
            ReportFailure(callback, DaxenException(unknownText), action);
        } catch (...) {
            LOG(ERROR) << "Reporting a failure failed (" << action << ")";
        }
    }
}

} // namespace Daxen
} // namespace Kelvor
