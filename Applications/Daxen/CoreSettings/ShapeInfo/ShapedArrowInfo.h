// ShapedArrowInfo: a line drawn as an arrow body of a shape the host chooses; stored under the
// class name "ShapedArrow".
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace ShapedArrowInfoDetails {

class DAXEN_EXPORT RenderingType : public LineInfoDetails::RenderingType {
public:
    // The line's keys, then "ArrowShape", always written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    std::int32_t GetArrowShape() const { return m_arrowShape; }
    void SetArrowShape(std::int32_t shape) { m_arrowShape = shape; }

private:
    std::int32_t m_arrowShape = 0;
};

} // namespace ShapedArrowInfoDetails

template <>
struct ShapeKind<ShapedArrowInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::SHAPED_ARROW;
};

class DAXEN_EXPORT ShapedArrowInfo : public ShapeInfoT<ShapedArrowInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(ShapedArrowInfo);
};

} // namespace Daxen
} // namespace Kelvor
