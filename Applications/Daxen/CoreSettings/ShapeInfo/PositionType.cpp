/*
 * Keeps an item's place as fractions of the frame and carries it through turns and crops. A turn
 * maps both coordinates and adds to the angle, while a crop changes the coordinates and leaves the
 * angle alone. Storage leaves out values near the defaults, and loading falls back to the current
 * members for absent keys, so the two fit together when the target starts centred, unrotated and
 * marked as default.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/PositionType.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <cmath>

namespace Kelvor {
namespace Daxen {

namespace Keys = SerializeNames::PositionType;

namespace {

// 0.5 give or take 1e-5, the range in which a coordinate counts as centred.
bool IsCentred(double value)
{
    return value >= 0.49999 && value <= 0.50001;
}

} // namespace

PositionType::PositionType(double x, double y) : m_x(x), m_y(y) {}

void PositionType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // A value such as 0.500005 counts as centred and is dropped, so it reads back as exactly 0.5
    // in a fresh centred position.
    if (!IsCentred(m_x))
        serializer->WriteDouble(Keys::POSITION_X, m_x);
    if (!IsCentred(m_y))
        serializer->WriteDouble(Keys::POSITION_Y, m_y);
    if (!IsNearZero(m_angle))
        serializer->WriteDouble(Keys::ROTATION_ANGLE, m_angle);
    if (!m_isDefault)
        serializer->WriteBool(Keys::IS_DEFAULT, false);
}

void PositionType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // All four values are read into locals before any member is set, because a refused number must
    // not leave a half-changed position.
    const double x = ReadStoredDouble(*serializer, Keys::POSITION_X, m_x);
    const double y = ReadStoredDouble(*serializer, Keys::POSITION_Y, m_y);
    const double angle = ReadStoredDouble(*serializer, Keys::ROTATION_ANGLE, m_angle);
    const bool isDefault = serializer->ReadBool(Keys::IS_DEFAULT, m_isDefault);
    m_x = x;
    m_y = y;
    m_angle = angle;
    m_isDefault = isDefault;
}

bool PositionType::operator==(const PositionType& other) const
{
    return IsWithinTolerance(m_x, other.m_x) && IsWithinTolerance(m_y, other.m_y) &&
           IsWithinTolerance(m_angle, other.m_angle) && m_isDefault == other.m_isDefault;
}

void PositionType::Reset()
{
    m_x = 0.5;
    m_y = 0.5;
    m_angle = 0.0;
}

void PositionType::Transpose(const Proc::SettingsEffectTranspose& transpose)
{
    // Both old coordinates are kept, as the first assignment below would otherwise feed the
    // second. One turn takes (0.2, 0.3) to (0.7, 0.2).
    const double x = m_x;
    const double y = m_y;
    double added = 0.0;
    switch (transpose.GetQuarterTurns()) {
    case 1:
        m_x = 1.0 - y;
        m_y = x;
        added = 90.0;
        break;
    case 2:
        m_x = 1.0 - x;
        m_y = 1.0 - y;
        added = 180.0;
        break;
    case 3:
        m_x = y;
        m_y = 1.0 - x;
        added = 270.0;
        break;
    default:
        break;
    }
    // Folded even without a turn, so an angle of 270 always reads as -90.
    double angle = std::fmod(m_angle + added + 360.0, 360.0);
    // With an angle of 170 and one turn the sum is 620, the remainder 260, and the result -100.
    // Exactly 180 stays 180.
    if (angle > 180.0)
        angle -= 360.0;
    m_angle = angle;
}

// For a frame 1000 wide and a roi at x 200 with width 400, 0.5 becomes (500 - 200) / 400 = 0.75.
// Nothing is clamped: 0.1 becomes -0.25, a point left of the roi.
void PositionType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    // An empty rectangle would divide by zero and leave infinities that no reader accepts.
    if (roi.width > 0)
        m_x = (static_cast<std::uint32_t>(frame.width) * m_x - roi.x) / roi.width;
    if (roi.height > 0)
        m_y = (static_cast<std::uint32_t>(frame.height) * m_y - roi.y) / roi.height;
}

PositionType PositionType::operator+(const Proc::Geometry::Point<double>& offset) const
{
    // The copy carries the angle and the is-default flag over; the offset moves just the
    // coordinates.
    PositionType moved(*this);
    return moved += offset;
}

PositionType PositionType::operator-(const Proc::Geometry::Point<double>& offset) const
{
    PositionType moved(*this);
    return moved -= offset;
}

PositionType& PositionType::operator+=(const Proc::Geometry::Point<double>& offset)
{
    m_x += offset.X;
    m_y += offset.Y;
    return *this;
}

PositionType& PositionType::operator-=(const Proc::Geometry::Point<double>& offset)
{
    m_x -= offset.X;
    m_y -= offset.Y;
    return *this;
}

bool IsEqual(const Proc::Geometry::Point<double>& a, const Proc::Geometry::Point<double>& b)
{
    return std::abs(a.X - b.X) < SHAPE_TOLERANCE && std::abs(a.Y - b.Y) < SHAPE_TOLERANCE;
}

} // namespace Daxen
} // namespace Kelvor
