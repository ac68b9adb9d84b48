// IDrawableItemHandler: the size at which shape items are drawn.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Conf/FrameInfo.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT IDrawableItemHandler {
protected:
    virtual ~IDrawableItemHandler() = default;

public:
    virtual void SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo) = 0;
    virtual Conf::FrameInfo GetDrawableFrameInfo() const = 0;
};

} // namespace Daxen
} // namespace Kelvor
