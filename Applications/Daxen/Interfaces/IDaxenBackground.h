// IDaxenBackground: background images by path, and making the foreground item part of the
// picture; implemented by the engine and by the undo store that keeps the images.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

// Not reference-counted: reached through the object that implements it.
class DAXEN_EXPORT IDaxenBackground {
public:
    // Makes the composition of the foreground item over the picture a new step.
    virtual void ApplyForeground() = 0;
    // The image at path as a frame, loaded on first use; the loader's exception when it cannot
    // be loaded.
    virtual SP<Proc::IDataVideo> GetBackground(const ioPath& path) const = 0;

protected:
    // Declared last: the destructors follow the two operations in the slot order.
    virtual ~IDaxenBackground() = default;
};

} // namespace Daxen
} // namespace Kelvor
