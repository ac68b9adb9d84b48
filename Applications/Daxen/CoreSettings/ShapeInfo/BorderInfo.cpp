/*
 * Stores, restores and compares a border, translating its shape between an enumerator and a stored
 * name. One table serves both directions: GetShapeName searches it by value and FindShape by name.
 * SetShape and Deserialize rely on these lookups to keep the shape within the table, and Serialize
 * depends on that to have a name to write.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/BorderInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace BorderInfoDetails {

namespace {

struct ShapeName {
    const char* name;
    BorderShapeType value;
};

// A new enumerator needs a row here, or SetShape refuses it. The names are stored data: after a
// rename, nodes holding the old name no longer match and the reader keeps its current shape.
constexpr ShapeName shapeNames[] = {
    {"Border2D", BorderShapeType::Border2D},
    {"BorderDouble", BorderShapeType::BorderDouble},
    {"BorderSimple", BorderShapeType::BorderSimple},
    {"Corner", BorderShapeType::Corner},
    {"Polaroid", BorderShapeType::Polaroid},
    {"PostageStamp", BorderShapeType::PostageStamp},
    {"Rect", BorderShapeType::Rect},
    {"RectDouble", BorderShapeType::RectDouble},
    {"RectDoubleCrossed", BorderShapeType::RectDoubleCrossed},
};

} // namespace

const char* GetShapeName(BorderShapeType shape)
{
    for (const ShapeName& row : shapeNames)
        if (row.value == shape)
            return row.name;
    return nullptr;
}

bool FindShape(const std::string& name, BorderShapeType& shape)
{
    // The output is written on a match alone; Deserialize depends on this when it ignores the
    // result.
    for (const ShapeName& row : shapeNames) {
        if (name == row.name) {
            shape = row.value;
            return true;
        }
    }
    return false;
}

void RenderingType::SetShape(BorderShapeType shape)
{
    // The check comes before the assignment, so a refused value leaves the old shape in place. For
    // example, 4 is found as Polaroid and accepted, while 9 matches no row and throws.
    if (!GetShapeName(shape))
        DAXEN_THROW(DaxenException("border shape " +
                                   std::to_string(static_cast<std::int32_t>(shape)) +
                                   " has no stored name"));
    m_shape = shape;
}

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // Read once, before the common keys, as those may be written under the same flag.
    const bool all = serializer->WriteDefaultsFlag();
    RenderingTypeBase::Serialize(serializer);
    // SetShape admits only named shapes, so the name is always found.
    if (const char* name = GetShapeName(m_shape))
        serializer->WriteString(SerializeNames::RenderingTypeBorderInfo::SHAPE, name);
    // The three sizes default to 0.0, so a key skipped here still reads back as zero in a fresh
    // object.
    if (all || !IsNearZero(m_radius))
        serializer->WriteDouble(SerializeNames::RenderingTypeRectangleInfo::RADIUS, m_radius);
    if (all || !IsNearZero(m_width))
        serializer->WriteDouble(SerializeNames::RenderingTypeBase::WIDTH, m_width);
    if (all || !IsNearZero(m_widthExtra))
        serializer->WriteDouble(SerializeNames::RenderingTypeBorderInfo::WIDTH_EXTRA, m_widthExtra);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The copy starts with the current shape, which therefore survives when FindShape finds
    // nothing. It replaces this object after the last read, so an exception on the way changes
    // nothing.
    RenderingType read(*this);
    read.RenderingTypeBase::Deserialize(serializer);
    FindShape(serializer->ReadString(SerializeNames::RenderingTypeBorderInfo::SHAPE, ""),
              read.m_shape);
    read.m_radius =
        ReadStoredDouble(*serializer, SerializeNames::RenderingTypeRectangleInfo::RADIUS, m_radius);
    read.m_width = ReadStoredDouble(*serializer, SerializeNames::RenderingTypeBase::WIDTH, m_width);
    read.m_widthExtra = ReadStoredDouble(
        *serializer, SerializeNames::RenderingTypeBorderInfo::WIDTH_EXTRA, m_widthExtra);
    *this = read;
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // The shape must match exactly, while the sizes may differ within the tolerance, so rounding
    // need not make two borders unequal.
    return RenderingTypeBase::operator==(other) && m_shape == other.m_shape &&
           IsWithinTolerance(m_radius, other.m_radius) &&
           IsWithinTolerance(m_width, other.m_width) &&
           IsWithinTolerance(m_widthExtra, other.m_widthExtra);
}

} // namespace BorderInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(BorderInfo)

} // namespace Daxen
} // namespace Kelvor
