// ErrorCallback: where a component hands a failure it cannot throw to its caller: one that
// happened on a worker thread, or one the engine reports to the host as a core error event.
// ReportFailure is the one way to call it, and CoreAction names the actions the host hears.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace Kelvor {
namespace Daxen {

// error: the failure; action: the name under which the host hears of it (CoreAction::SAVE, ...).
// Called on the thread where the failure happened; an empty callback drops the report.
using ErrorCallback = std::function<void(const std::exception& error, const std::string& action)>;

// The action names of the host's core error events.
namespace CoreAction {
extern const std::string UNDO;
extern const std::string REDO;
extern const std::string RESET;
extern const std::string FATAL_ERROR;
extern const std::string SCENE_RENDERING;
extern const std::string COPYPASTE;
extern const std::string APPLY_SHAPE;
extern const std::string READ_MASK;
extern const std::string SAVE;
extern const std::string SAVE_MASK;
extern const std::string RESIZE_MASK;
extern const std::string OPEN;
// A failed application named by no statistics name, tool or effect of its own.
extern const std::string APPLY_EFFECT;
// A failed stroke command without a tool.
extern const std::string PAINT;
} // namespace CoreAction

// Hands error to callback under action, on the calling thread. Never throws: a callback that
// fails is logged at WARNING, and so is a failure that no callback takes.
void ReportFailure(const ErrorCallback& callback, const std::exception& error,
                   const std::string& action) noexcept;

// The same for the exception in flight; only inside a catch block. An exception that is not a
// std::exception is reported as a DaxenException with the description unknownText.
void ReportCurrentFailure(const ErrorCallback& callback, const std::string& action,
                          const std::string& unknownText = "Unknown failure") noexcept;

} // namespace Daxen
} // namespace Kelvor
