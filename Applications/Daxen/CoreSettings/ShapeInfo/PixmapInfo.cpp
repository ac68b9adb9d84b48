/*
 * Stores, loads and compares the drawing data of a pasted picture. The common part and the stroke
 * are handled by the two bases, then the picture's own fields follow. Loading builds a full copy
 * first and assigns it in one step at the end, so a refused value in a late key cannot leave a mix
 * of old and new fields.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace PixmapInfoDetails {

namespace Keys = SerializeNames::RenderingTypePixmapInfo;

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // The common part may leave out values at their defaults, unlike the stroke and the fields
    // below.
    RenderingTypeBase::Serialize(serializer);
    RenderingTypeLineBase::Serialize(serializer);
    serializer->WriteInt(Keys::OPACITY, m_opacity);
    serializer->WriteBool(Keys::ROUNDING_ENABLED, m_roundingEnabled);
    serializer->WriteDouble(Keys::RADIUS, m_roundingRadius);
    serializer->WriteBool(Keys::SHADOW, m_shadow);
    serializer->WriteInt(Keys::SHADOW_COLOR, m_shadowColor.rgba());
    serializer->WriteDouble(Keys::SHADOW_INTENSITY, m_shadowIntensity);
    serializer->WriteInt(Keys::SHADOW_OFFSET_X, m_shadowOffsetX);
    serializer->WriteInt(Keys::SHADOW_OFFSET_Y, m_shadowOffsetY);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const Quessa::ISerializer& node = *serializer;
    RenderingType read(*this);
    // The base call is qualified on the copy; an unqualified call would enter this method again.
    read.RenderingTypeBase::Deserialize(serializer);
    read.RenderingTypeLineBase::Deserialize(serializer);
    // Masking wraps instead of clamping: a stored 300 (0x12C) becomes 44 and a stored -1 becomes
    // 255. The fallbacks here and below come from this object, still unchanged at this point, so a
    // missing key keeps the current value.
    read.m_opacity = static_cast<std::uint8_t>(node.ReadInt(Keys::OPACITY, m_opacity) & 0xFF);
    read.m_roundingEnabled = node.ReadBool(Keys::ROUNDING_ENABLED, m_roundingEnabled);
    read.m_roundingRadius = ReadStoredDouble(node, Keys::RADIUS, m_roundingRadius);
    read.m_shadow = node.ReadBool(Keys::SHADOW, m_shadow);
    // The cast keeps the low 32 bits, so a colour word stored as a negative number gives back the
    // same colour.
    read.m_shadowColor = Proc::Color::FromRGBA(
        static_cast<std::uint32_t>(node.ReadInt(Keys::SHADOW_COLOR, m_shadowColor.rgba())));
    read.m_shadowIntensity = ReadStoredDouble(node, Keys::SHADOW_INTENSITY, m_shadowIntensity);
    read.m_shadowOffsetX = ReadStoredInt(node, Keys::SHADOW_OFFSET_X, m_shadowOffsetX);
    read.m_shadowOffsetY = ReadStoredInt(node, Keys::SHADOW_OFFSET_Y, m_shadowOffsetY);
    *this = read;
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // The two doubles are compared with a tolerance, so a tiny rounding difference does not count
    // as a change; flags, offsets, colour and opacity must match exactly.
    return RenderingTypeBase::operator==(other) && RenderingTypeLineBase::operator==(other) &&
           m_roundingEnabled == other.m_roundingEnabled &&
           IsWithinTolerance(m_roundingRadius, other.m_roundingRadius) &&
           m_shadow == other.m_shadow && m_shadowColor == other.m_shadowColor &&
           IsWithinTolerance(m_shadowIntensity, other.m_shadowIntensity) &&
           m_shadowOffsetX == other.m_shadowOffsetX && m_shadowOffsetY == other.m_shadowOffsetY &&
           m_opacity == other.m_opacity;
}

} // namespace PixmapInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(PixmapInfo)

} // namespace Daxen
} // namespace Kelvor
