// IDaxenDrawerContour: selection outlines of the current mask, of a polygon or of a rectangle.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/Geometry.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT IDaxenDrawerContour {
public:
    // The outline of the current mask's pixels that carry one of values.
    virtual SP<IMaskContours> GetMaskContours(const std::vector<unsigned char>& values) const = 0;
    // A closed polygon in picture coordinates; null when it has no area.
    virtual SP<IMaskContours>
    GetContours(const std::vector<Proc::Geometry::Point<int>>& points) = 0;
    // Null when the rectangle is empty in both directions.
    virtual SP<IMaskContours> GetContours(const Proc::CropInfo& rect) = 0;

protected:
    virtual ~IDaxenDrawerContour() = default;
};

} // namespace Daxen
} // namespace Kelvor
