// CoreUtil::AlphaPlane: the alpha plane of a picture, for the tools that leave fully
// transparent pixels alone.
#pragma once

#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// A one-byte frame of picture's alpha through the alpha extractor (picture itself is not
// changed); null when its pixel format has no alpha.
SP<Proc::IDataVideo> AlphaPlane(const SP<Proc::IDataVideo>& picture, Core::PerformanceTimer* timer);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
