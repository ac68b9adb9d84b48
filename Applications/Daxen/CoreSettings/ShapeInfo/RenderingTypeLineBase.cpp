/*
 * Stores, loads and compares the stroke of line-like shapes. Its three keys go into the same
 * serializer node as the containing kind's other fields, and loading reads all of them before
 * changing a member.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeLineBase.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace LineInfoBaseDetails {

namespace Keys = SerializeNames::RenderingTypeLineBase;

bool RenderingTypeLineBase::operator==(const RenderingTypeLineBase& other) const
{
    // Thickness and style are integers and must match exactly; the outline is a double and gets
    // the tolerance.
    return m_thickness == other.m_thickness &&
           IsWithinTolerance(m_outlineThickness, other.m_outlineThickness) &&
           m_style == other.m_style;
}

void RenderingTypeLineBase::Serialize(const SP<Quessa::ISerializer>& serializer) const
{
    // Written even at the defaults, so loading a saved stroke replaces all three values whatever
    // the target held before.
    serializer->WriteInt(Keys::THICKNESS, m_thickness);
    serializer->WriteDouble(Keys::OUTLINE_THICKNESS, m_outlineThickness);
    serializer->WriteInt(Keys::STYLE, m_style);
}

void RenderingTypeLineBase::Deserialize(const SP<const Quessa::ISerializer>& serializer)
{
    // A negative stored thickness must not wrap into a huge stroke.
    const std::uint32_t thickness = ReadStoredInt(*serializer, Keys::THICKNESS, m_thickness);
    const double outline =
        ReadStoredDouble(*serializer, Keys::OUTLINE_THICKNESS, m_outlineThickness);
    const std::int32_t style = ReadStoredInt(*serializer, Keys::STYLE, m_style);
    // Reached after all three reads have succeeded, so a refused style cannot leave a new
    // thickness behind.
    m_thickness = thickness;
    m_outlineThickness = outline;
    m_style = style;
}

} // namespace LineInfoBaseDetails
} // namespace Daxen
} // namespace Kelvor
