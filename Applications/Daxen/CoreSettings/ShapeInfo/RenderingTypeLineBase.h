// RenderingTypeLineBase: the stroke of line-like items (lines, arrows, ellipses, rectangles,
// pictures).
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/IRenderingType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace LineInfoBaseDetails {

class DAXEN_EXPORT RenderingTypeLineBase : public virtual IRenderingType {
public:
    // Thickness equal, outline thickness within 1e-5, style equal.
    bool operator==(const RenderingTypeLineBase& other) const;
    bool operator!=(const RenderingTypeLineBase& other) const { return !(*this == other); }

    // "Thickness", "OutlineThickness" and "Style", always written; the containing kinds call
    // these after their common keys.
    void Serialize(const SP<Quessa::ISerializer>& serializer) const;
    // Each key defaults to the current value; a thickness outside 0..2^32-1 is refused.
    void Deserialize(const SP<const Quessa::ISerializer>& serializer);

    // Stroke width in frame pixels; scaled when the frame is resized.
    std::uint32_t GetThickness() const { return m_thickness; }
    void SetThickness(std::uint32_t thickness) { m_thickness = thickness; }
    double GetOutlineThickness() const { return m_outlineThickness; }
    void SetOutlineThickness(double thickness)
    {
        m_outlineThickness = RequireFinite(thickness, "outline thickness");
    }
    // Dash pattern: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t style) { m_style = style; }

protected:
    // The stroke as ResizeImpl takes it.
    unsigned int& Thickness() { return m_thickness; }

private:
    std::uint32_t m_thickness = 1;
    double m_outlineThickness = 0.0;
    std::int32_t m_style = 0;
};

} // namespace LineInfoBaseDetails
} // namespace Daxen
} // namespace Kelvor
