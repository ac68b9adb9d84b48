// The action a failed stroke command is reported under, the same for the host's commands and
// the painters' own workers.
#pragma once

#include "Applications/Daxen/CoreSettings/StatisticSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// The tool's statistics name, else the tool's class id; a command without a tool is the
// painting itself ("PAINT"). The statistics may be another copy's than the tool's own.
std::string StrokeAction(const StatisticSettings* statistics, const ISettingsPainter* tool);

// The same for a tool and its own statistics.
inline std::string StrokeAction(const ISettingsPainter& tool)
{
    return StrokeAction(&tool.GetStatisticSettings(), &tool);
}

} // namespace Daxen
} // namespace Kelvor
