// PreviewPolicy: how IDaxenVideoProvider::GetVideoEffectPreview crops, resizes and masks a live
// preview of effects that are not applied yet.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Color.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT PreviewPolicy {
public:
    enum CropMode : std::uint32_t {
        CROP_NONE = 0,
        CROP_BEFORE = 1, // the preview and its mask are centre-cropped before the effects run
        CROP_AFTER = 2,  // the result is centre-cropped after them
    };
    enum ResizeMode : std::uint32_t {
        RESIZE_NONE = 0,
        RESIZE_TO_SIZE = 1, // the result is resized to the requested size at the end
    };

    // A CropMode; other values crop nothing.
    std::uint32_t cropMode = CROP_NONE;
    // A ResizeMode; other values resize nothing.
    std::uint32_t resizeMode = RESIZE_NONE;
    // What the resize pads with.
    Proc::Color padColor = Proc::Color(0, 0, 0, 255);
    // The effects show only inside the current mask.
    bool useMask = false;
};

} // namespace Daxen
} // namespace Kelvor
