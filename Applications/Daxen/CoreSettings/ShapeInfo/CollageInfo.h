// CollageInfo: a collage layout, a grid of rows and columns with a list of integers per cell.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CollageInfoDetails {

struct DAXEN_EXPORT CollageGridInfo {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::int32_t cellWidth = 0;
    // One list per cell, as the host uses them.
    std::vector<std::vector<std::int32_t>> cells;

    bool operator==(const CollageGridInfo& other) const
    {
        return rows == other.rows && cols == other.cols && cellWidth == other.cellWidth &&
               cells == other.cells;
    }
    bool operator!=(const CollageGridInfo& other) const { return !(*this == other); }
};

class DAXEN_EXPORT RenderingType : public RenderingTypeBase {
public:
    // After the common keys: "Radius", "Width", "Cols", "Rows", "CellWidth", each only when
    // not zero unless the write-defaults flag is set; then the "Cells" array, always, with
    // element i holding the list of cell i under the key i as comma-separated decimals.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Counts must not be negative and every cell text must be a list of 32-bit integers;
    // otherwise a DaxenException names the key, and the record is left as it was. A node
    // without "Cells" leaves no cells.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) { m_radius = RequireFinite(radius, "radius"); }
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = RequireFinite(width, "width"); }
    const CollageGridInfo& GetGrid() const { return m_grid; }
    CollageGridInfo& Grid() { return m_grid; }

private:
    double m_radius = 0.0;
    double m_width = 0.0;
    CollageGridInfo m_grid;
};

} // namespace CollageInfoDetails

template <>
struct ShapeKind<CollageInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::COLLAGE;
};

class DAXEN_EXPORT CollageInfo : public ShapeInfoT<CollageInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(CollageInfo);
};

} // namespace Daxen
} // namespace Kelvor
