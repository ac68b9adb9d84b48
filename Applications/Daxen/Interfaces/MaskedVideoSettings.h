// MaskedVideoSettings: what IDaxenVideoProvider::GetVideoMasked is asked to render.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

// What GetVideoMasked renders: the selected part of a picture, transparent elsewhere.
class DAXEN_EXPORT MaskedVideoSettings {
public:
    // The picture to cut from; null: the engine renders it.
    SP<Proc::IDataVideo> video;
    // One byte per pixel; null: the current mask of the history.
    SP<Proc::IDataVideo> mask;
    // The region of the picture the mask covers; all four 0: the bounds of the current mask.
    Proc::CropInfo bounds;
    // Mask values that count as selected; empty: every value but 0.
    std::vector<unsigned char> values;
};

} // namespace Daxen
} // namespace Kelvor
