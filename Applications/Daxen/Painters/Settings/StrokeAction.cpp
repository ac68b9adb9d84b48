/*
 * Resolves a stroke's reported action by falling back in steps; null statistics, an empty
 * statistics name and a null tool are each accepted.
 */
#include "Applications/Daxen/Painters/Settings/StrokeAction.h"

#include "Applications/Daxen/Foundation/ErrorCallback.h"

namespace Kelvor {
namespace Daxen {

std::string StrokeAction(const StatisticSettings* statistics, const ISettingsPainter* tool)
{
    if (statistics && !statistics->name.empty())
        return statistics->name;
    return tool ? tool->GetClassId() : CoreAction::PAINT;
}

} // namespace Daxen
} // namespace Kelvor
