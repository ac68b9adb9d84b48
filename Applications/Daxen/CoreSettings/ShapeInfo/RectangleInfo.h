// RectangleInfo: a rectangle with a stroke and a corner radius, filling a box around its
// position.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeLineBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeRectangleBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {
namespace RectangleInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBaseToolIdRemovable,
                                   public LineInfoBaseDetails::RenderingTypeLineBase,
                                   public RectangleInfoDetailsBase::RenderingTypeRectangleBase {
public:
    // The common keys, the stroke, "Width", "Height", "Radius".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // The box geometry; a resize also scales the stroke thickness. The radius never changes.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) { m_radius = RequireFinite(radius, "radius"); }

private:
    double m_radius = 0.0;
};

} // namespace RectangleInfoDetails

template <>
struct ShapeKind<RectangleInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::RECTANGLE;
};

class DAXEN_EXPORT RectangleInfo : public ShapeInfoT<RectangleInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(RectangleInfo);
};

} // namespace Daxen
} // namespace Kelvor
