// EllipseInfo: an ellipse with a stroke, filling a box around its position.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeLineBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeRectangleBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {
namespace EllipseInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBaseToolIdRemovable,
                                   public LineInfoBaseDetails::RenderingTypeLineBase,
                                   public RectangleInfoDetailsBase::RenderingTypeRectangleBase {
public:
    // The common keys, the stroke, "Width", "Height".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // The box geometry; a resize also scales the stroke thickness.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }
};

} // namespace EllipseInfoDetails

template <>
struct ShapeKind<EllipseInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::ELLIPSE;
};

class DAXEN_EXPORT EllipseInfo : public ShapeInfoT<EllipseInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(EllipseInfo);
};

} // namespace Daxen
} // namespace Kelvor
