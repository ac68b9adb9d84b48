// TranscalableImageInfo: one picture of the host's set, chosen by index, shown at a scale
// around a centre point that stays unset (NaN) until the host chooses one.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Geometry.h"

#include <cstdint>
#include <limits>

namespace Kelvor {
namespace Daxen {
namespace TranscalableImageInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBase {
public:
    // After the common keys "ImageScale" and "ImageIndex", always, and the "ImageCenterPoint"
    // child with "x" and "y" only when both coordinates are set.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A stored NaN coordinate means unset and is kept; an infinite one is refused.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Scales closer than 1e-7 (strictly), the centre exactly (an unset centre equals
    // nothing, not even another unset one), the same index.
    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    double GetImageScale() const { return m_imageScale; }
    void SetImageScale(double scale) { m_imageScale = RequireFinite(scale, "image scale"); }
    const Proc::Geometry::Point<double>& GetImageCenterPoint() const { return m_imageCenterPoint; }
    // A NaN coordinate leaves the centre unset.
    void SetImageCenterPoint(const Proc::Geometry::Point<double>& centre)
    {
        m_imageCenterPoint = {RequireFiniteOrNaN(centre.X, "image centre"),
                              RequireFiniteOrNaN(centre.Y, "image centre")};
    }
    std::uint32_t GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(std::uint32_t index) { m_imageIndex = index; }

private:
    double m_imageScale = 1.0;
    Proc::Geometry::Point<double> m_imageCenterPoint{std::numeric_limits<double>::quiet_NaN(),
                                                     std::numeric_limits<double>::quiet_NaN()};
    std::uint32_t m_imageIndex = 0;
};

} // namespace TranscalableImageInfoDetails

template <>
struct ShapeKind<TranscalableImageInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::TRANSCALABLE_IMAGE;
};

class DAXEN_EXPORT TranscalableImageInfo
    : public ShapeInfoT<TranscalableImageInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(TranscalableImageInfo);
};

} // namespace Daxen
} // namespace Kelvor
