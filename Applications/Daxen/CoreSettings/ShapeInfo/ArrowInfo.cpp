/*
 * Stores, restores and compares the head and tail kinds an arrow adds to a line, running the
 * line's own version first in each case so that the line's keys and fields are handled there.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"

#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace ArrowInfoDetails {

namespace Keys = SerializeNames::RenderingTypeArrowInfo;

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    LineInfoDetails::RenderingType::Serialize(serializer);
    serializer->WriteInt(Keys::ARROW_TYPE_HEAD, m_headKind);
    serializer->WriteInt(Keys::ARROW_TYPE_TAIL, m_tailKind);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Reads go into a copy that is assigned back at the end, so a read that throws leaves this
    // arrow unchanged. The base is named because an unqualified call would re-enter this override.
    RenderingType read(*this);
    read.LineInfoDetails::RenderingType::Deserialize(serializer);
    read.m_headKind = ReadStoredInt(*serializer, Keys::ARROW_TYPE_HEAD, m_headKind);
    read.m_tailKind = ReadStoredInt(*serializer, Keys::ARROW_TYPE_TAIL, m_tailKind);
    *this = read;
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return LineInfoDetails::RenderingType::operator==(other) && m_headKind == other.m_headKind &&
           m_tailKind == other.m_tailKind;
}

} // namespace ArrowInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(ArrowInfo)

} // namespace Daxen
} // namespace Kelvor
