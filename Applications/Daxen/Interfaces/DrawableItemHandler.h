// DrawableItemHandler: the base answer of classes that do not keep the size at which shape
// items are drawn; those that keep it replace both operations.
#pragma once

#include "Platform/Conf/FrameInfo.h"

namespace Kelvor {
namespace Daxen {

// Not derived from IDrawableItemHandler: the interfaces that carry those operations reach it
// along paths of their own, so a class that takes this base beside one of them overrides both
// operations and forwards here, rather than holding the interface twice.
class DrawableItemHandler {
public:
    DrawableItemHandler() = default;
    virtual ~DrawableItemHandler() = default;

    // Both raise std::logic_error "Undefined operation" with the call stack attached.
    virtual void SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo);
    virtual Conf::FrameInfo GetDrawableFrameInfo() const;
};

} // namespace Daxen
} // namespace Kelvor
