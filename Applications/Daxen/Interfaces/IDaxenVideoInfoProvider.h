// IDaxenVideoInfoProvider: the frame information of a history step without loading its frame.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Conf/FrameInfo.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT IDaxenVideoInfoProvider {
public:
    // index is a history step; 0xFFFFFFFF is the current one.
    virtual Conf::FrameInfo GetVideoInfo(unsigned index) const = 0;

protected:
    virtual ~IDaxenVideoInfoProvider() = default;
};

} // namespace Daxen
} // namespace Kelvor
