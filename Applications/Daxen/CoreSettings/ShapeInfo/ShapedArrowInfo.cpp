/*
 * Stores, reads back and compares an arrow shape number on top of what a line already holds. Each
 * method runs the line's version as well, so a field added to the line needs no change here.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapedArrowInfo.h"

#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace ShapedArrowInfoDetails {

namespace Keys = SerializeNames::RenderingTypeArrowShapedInfo;

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    LineInfoDetails::RenderingType::Serialize(serializer);
    serializer->WriteInt(Keys::ARROW_SHAPE, m_arrowShape);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Reading goes into a copy that is assigned last, so an exception from any read leaves this
    // object as it was.
    RenderingType read(*this);
    read.LineInfoDetails::RenderingType::Deserialize(serializer);
    read.m_arrowShape = ReadStoredInt(*serializer, Keys::ARROW_SHAPE, m_arrowShape);
    *this = read;
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return LineInfoDetails::RenderingType::operator==(other) && m_arrowShape == other.m_arrowShape;
}

} // namespace ShapedArrowInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(ShapedArrowInfo)

} // namespace Daxen
} // namespace Kelvor
