// IDrawable: the host's renderer of the full picture: the engine's picture with everything the
// host draws over it, such as the shape items.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

// Implemented by the host and borrowed by the engine (IDaxenDrawer::SetDrawable).
class DAXEN_EXPORT IDrawable {
public:
    // The full picture rendered for crop; null when it cannot be rendered.
    virtual SP<Proc::IDataVideo> Render(const Proc::CropInfo& crop) = 0;

protected:
    virtual ~IDrawable() = default;
};

} // namespace Daxen
} // namespace Kelvor
