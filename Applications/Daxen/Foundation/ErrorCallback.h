// ErrorCallback: where a component hands a failure it cannot throw to its caller: one that
// happened on a worker thread, or one the engine reports to the host as a core error event.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace Kelvor {
namespace Daxen {

// error: the failure; action: the name under which the host hears of it ("SAVE", "UNDO", ...).
// Called on the thread where the failure happened; an empty callback drops the report.
using ErrorCallback = std::function<void(const std::exception& error, const std::string& action)>;

} // namespace Daxen
} // namespace Kelvor
