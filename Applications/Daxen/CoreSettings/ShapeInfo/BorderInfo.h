// BorderInfo: a border around the picture, with its shape stored by name.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace BorderInfoDetails {

// Stored by name; the enumerators are the stored names.
enum class BorderShapeType : std::int32_t {
    Border2D = 0,
    BorderDouble = 1,
    BorderSimple = 2,
    Corner = 3,
    Polaroid = 4,
    PostageStamp = 5,
    Rect = 6,
    RectDouble = 7,
    RectDoubleCrossed = 8,
};

// The stored name of a shape; null for a value outside the nine.
DAXEN_EXPORT const char* GetShapeName(BorderShapeType shape);
// The shape of exactly that name (case-sensitive); false when no shape has it.
DAXEN_EXPORT bool FindShape(const std::string& name, BorderShapeType& shape);

class DAXEN_EXPORT RenderingType : public RenderingTypeBase {
public:
    // After the common keys: "BorderShape" by name, always; "Radius", "Width" and
    // "WidthExtra" only when not zero, unless the write-defaults flag is set.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // An empty or unknown shape name keeps the current shape.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    BorderShapeType GetShape() const { return m_shape; }
    // A value outside the nine shapes is a DaxenException, so the shape always has a name.
    void SetShape(BorderShapeType shape);
    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) { m_radius = RequireFinite(radius, "radius"); }
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = RequireFinite(width, "width"); }
    double GetWidthExtra() const { return m_widthExtra; }
    void SetWidthExtra(double widthExtra)
    {
        m_widthExtra = RequireFinite(widthExtra, "extra width");
    }

private:
    BorderShapeType m_shape = BorderShapeType::BorderSimple;
    double m_radius = 0.0;
    double m_width = 0.0;
    double m_widthExtra = 0.0;
};

} // namespace BorderInfoDetails

template <>
struct ShapeKind<BorderInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::BORDER;
};

class DAXEN_EXPORT BorderInfo : public ShapeInfoT<BorderInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(BorderInfo);
};

} // namespace Daxen
} // namespace Kelvor
