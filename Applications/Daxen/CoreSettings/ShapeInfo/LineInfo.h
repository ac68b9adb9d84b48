// LineInfo: the plain line item, whose drawing data is a stroke and a length.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeLineBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {
namespace LineInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBaseToolIdRemovable,
                                   public LineInfoBaseDetails::RenderingTypeLineBase {
public:
    // The common keys, the stroke, then "Length"; the line keys are written whatever the
    // write-defaults flag says.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // The line geometry, shared by arrows and shaped arrows: a quarter turn rescales the length
    // by the frame's aspect, a resize scales length and thickness, a crop rescales the length
    // to the kept width.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    // Length as a fraction of the frame width.
    double GetLength() const { return m_length; }
    void SetLength(double length) { m_length = RequireFinite(length, "length"); }

private:
    double m_length = 0.25;
};

} // namespace LineInfoDetails

template <>
struct ShapeKind<LineInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::LINE;
};

class DAXEN_EXPORT LineInfo : public ShapeInfoT<LineInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(LineInfo);
};

} // namespace Daxen
} // namespace Kelvor
