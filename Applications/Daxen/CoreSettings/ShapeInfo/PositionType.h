// PositionType: where a shape item sits, as fractions of the frame, with its rotation.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Proc/Geometry.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Proc {
class SettingsEffectTranspose;
} // namespace Proc

namespace Daxen {

class DAXEN_EXPORT PositionType : public virtual Quessa::ISerializable {
public:
    // Angle 0, still the initial position.
    PositionType(double x, double y);
    PositionType(const PositionType&) = default;
    PositionType& operator=(const PositionType&) = default;
    ~PositionType() override = default;

    // Writes into the owner's node only what differs from (0.5, 0.5), angle 0, initial.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Every key defaults to the current value; a stored NaN or infinity is refused and a failed
    // read changes nothing.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // x, y and angle within 1e-5, and the same is-default flag.
    bool operator==(const PositionType& other) const;
    bool operator!=(const PositionType& other) const { return !(*this == other); }

    Proc::Geometry::Point<double> GetPoint() const { return {m_x, m_y}; }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetAngle() const { return m_angle; }
    bool IsDefault() const { return m_isDefault; }
    void SetX(double x) { m_x = RequireFinite(x, "x position"); }
    void SetY(double y) { m_y = RequireFinite(y, "y position"); }
    void SetAngle(double angle) { m_angle = RequireFinite(angle, "rotation angle"); }
    void SetDefault(bool isDefault) { m_isDefault = isDefault; }

    // Back to the centre with angle 0; the is-default flag is kept.
    void Reset();
    // Turns the point with the picture by its quarter turns and adds 90 degrees per turn to the
    // angle, which is then folded into (-180, 180]; a count outside 1..3 turns nothing.
    void Transpose(const Proc::SettingsEffectTranspose& transpose);
    // The same point as a fraction of roi, a rectangle of frame's pixels. An axis along which
    // roi is empty keeps its coordinate.
    void Crop(const Conf::FrameInfo& frame, const ROI& roi);

    PositionType operator+(const Proc::Geometry::Point<double>& offset) const;
    PositionType operator-(const Proc::Geometry::Point<double>& offset) const;
    PositionType& operator+=(const Proc::Geometry::Point<double>& offset);
    PositionType& operator-=(const Proc::Geometry::Point<double>& offset);

private:
    double m_x;
    double m_y;
    double m_angle = 0.0;
    bool m_isDefault = true;
};

// Both coordinates differ by strictly less than 1e-5.
DAXEN_EXPORT bool IsEqual(const Proc::Geometry::Point<double>& a,
                          const Proc::Geometry::Point<double>& b);

} // namespace Daxen
} // namespace Kelvor
