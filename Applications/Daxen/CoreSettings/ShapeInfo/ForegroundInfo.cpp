/*
 * Stores, restores and compares three integer effect settings and an in-use flag on top of the
 * common fields. The effect settings have a comparison of their own, which the full equality
 * builds on.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"

#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace ForegroundInfoDetails {

namespace Keys = SerializeNames::RenderingTypeForegroundInfo;

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBase::Serialize(serializer);
    serializer->WriteInt(Keys::SMOOTH, m_smooth);
    serializer->WriteInt(Keys::MORPH, m_morph);
    serializer->WriteInt(Keys::ADAPT, m_adapt);
    serializer->WriteBool(Keys::IN_USE, m_inUse);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The current values serve as fallbacks, and the copy is assigned back after the last read, so
    // an exception leaves this object as it was.
    RenderingType read(*this);
    read.RenderingTypeBase::Deserialize(serializer);
    read.m_smooth = ReadStoredInt(*serializer, Keys::SMOOTH, m_smooth);
    read.m_morph = ReadStoredInt(*serializer, Keys::MORPH, m_morph);
    read.m_adapt = ReadStoredInt(*serializer, Keys::ADAPT, m_adapt);
    read.m_inUse = serializer->ReadBool(Keys::IN_USE, m_inUse);
    *this = read;
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return RenderingTypeBase::operator==(other) && IsEqualEffectInfo(other) &&
           m_inUse == other.m_inUse;
}

// Leaves out the in-use flag and the common fields, so two objects that differ only there are
// unequal under operator== yet equal here.
bool RenderingType::IsEqualEffectInfo(const RenderingType& other) const
{
    return m_smooth == other.m_smooth && m_morph == other.m_morph && m_adapt == other.m_adapt;
}

} // namespace ForegroundInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(ForegroundInfo)

} // namespace Daxen
} // namespace Kelvor
