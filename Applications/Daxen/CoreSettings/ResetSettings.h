// ResetSettings: the host's request to reset the history: to which step, and what survives.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

// A history step; 0xFFFFFFFF is none, or the current step where a step is asked for.
using Index = std::uint32_t;

// A plain record: ResetSettings{index, keepMasks, keepCurrentMask, tool}.
class DAXEN_EXPORT ResetSettings {
public:
    // 0xFFFFFFFF resets everything to step 0.
    Index index = 0xFFFFFFFFu;
    bool keepMasks = false;
    bool keepCurrentMask = false;
    ToolsId tool = ToolsId(IToolsId::NONE);
};

} // namespace Daxen
} // namespace Kelvor
