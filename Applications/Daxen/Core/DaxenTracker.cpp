// The tracker: statistics parameters only the engine can gather, and one-time events.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"

#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {

void DaxenImpl::FillSaveStatParams(Params& /*params*/) const
{
    ThrowNotBuilt("IDaxenTracker::FillSaveStatParams");
}

IDaxenTracker::Params DaxenImpl::GetProgramErrorParams() const
{
    Params params;
    try {
        params[IStatisticsEventHandler::KEY_FILE_NAME] = saveSettings.fileName;
        if (!undo)
            DAXEN_THROW(DaxenException("no history"));
        const Conf::FrameInfo info = undo->GetVideoInfo(0xFFFFFFFF);
        params[IStatisticsEventHandler::KEY_WIDTH] = std::to_string(info.width);
        params[IStatisticsEventHandler::KEY_HEIGHT] = std::to_string(info.height);
    } catch (const std::exception& error) {
        const std::string text = DescriptionOf(error);
        LOG(WARNING) << "Cannot get error parameters: " << text;
        params[IStatisticsEventHandler::KEY_ERROR] = text;
    } catch (...) {
        LOG(WARNING) << "Cannot get error parameters: unknown error";
        params[IStatisticsEventHandler::KEY_ERROR] = "unknown error";
    }
    return params;
}

void DaxenImpl::TrackOnce(const std::string& name, const Params& params)
{
    StatisticsHandlers().PerformForEachEventHandler(
        [&](IStatisticsEventHandler& handler) { handler.TrackOnce(name, params); });
}

std::string DaxenImpl::GetShapeStatParams(const ShapeInfo& /*shape*/, Params& /*params*/) const
{
    ThrowNotBuilt("IDaxenTracker::GetShapeStatParams");
}

} // namespace Daxen
} // namespace Kelvor
