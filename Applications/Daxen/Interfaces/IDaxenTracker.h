// IDaxenTracker: statistics parameters only the engine can gather (a shape's properties, the
// content of a saved picture, the context of an error), and one-time events to the statistics
// handlers.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {

// Reached through IDaxen::GetTrackerEngine; every operation runs on the caller's thread.
class DAXEN_EXPORT IDaxenTracker {
protected:
    // Declared first: the destructors lead the slot order.
    virtual ~IDaxenTracker() = default;

public:
    using Params = std::map<std::string, std::string>;

    // Adds the parameters of the save event; keys params already holds keep their values.
    virtual void FillSaveStatParams(Params& params) const = 0;
    // The context every core error event carries: the save settings' file name and the size of
    // the current picture. Never throws.
    virtual Params GetProgramErrorParams() const = 0;
    // Hands the event unchanged to every statistics handler's TrackOnce.
    virtual void TrackOnce(const std::string& name, const Params& params) = 0;
    // Fills params for the shape's statistics event and returns its name; empty for none.
    virtual std::string GetShapeStatParams(const ShapeInfo& shape, Params& params) const = 0;
};

} // namespace Daxen
} // namespace Kelvor
