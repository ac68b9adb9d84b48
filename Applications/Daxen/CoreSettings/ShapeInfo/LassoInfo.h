// LassoInfo: lassos, each a list of integer points with a minus flag, kept as the host gave
// them under every change of the picture. A lasso item always counts as saved.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace LassoInfoDetails {

struct DAXEN_EXPORT Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool isButton = false;

    Point(std::int32_t px, std::int32_t py, bool button) : x(px), y(py), isButton(button) {}
    bool operator==(const Point& other) const
    {
        return x == other.x && y == other.y && isButton == other.isButton;
    }
    bool operator!=(const Point& other) const { return !(*this == other); }
};

struct DAXEN_EXPORT Lasso {
    std::vector<Point> points;
    bool isMinus = false;

    bool operator==(const Lasso& other) const
    {
        return points == other.points && isMinus == other.isMinus;
    }
    bool operator!=(const Lasso& other) const { return !(*this == other); }
};

class DAXEN_EXPORT RenderingType : public RenderingTypeBase {
public:
    // After the common keys "ActiveLasso", "ActivePoint" and the "LassoItems" array, always.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A stored "LassoItems" array replaces the lassos.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // No lassos, no active lasso or point, then the common reset.
    void Reset() override;
    bool IsSaved(bool /*saved*/) const override { return true; }

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    const std::vector<Lasso>& GetLassos() const { return m_lassos; }
    std::vector<Lasso>& Lassos() { return m_lassos; }
    // -1 for none.
    std::int32_t GetActiveLasso() const { return m_activeLasso; }
    void SetActiveLasso(std::int32_t index) { m_activeLasso = index; }
    std::int32_t GetActivePoint() const { return m_activePoint; }
    void SetActivePoint(std::int32_t index) { m_activePoint = index; }

private:
    std::vector<Lasso> m_lassos;
    std::int32_t m_activeLasso = -1;
    std::int32_t m_activePoint = -1;
};

} // namespace LassoInfoDetails

template <>
struct ShapeKind<LassoInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::LASSO;
};

class DAXEN_EXPORT LassoInfo : public ShapeInfoT<LassoInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(LassoInfo);
};

} // namespace Daxen
} // namespace Kelvor
