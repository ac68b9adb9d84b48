/*
 * Holds the storage, reset, removal and comparison shared by the shape kinds. Saving is sparse
 * unless the serializer asks for defaults, and loading fills absent keys from the current state.
 * Removal works on the item passed in, not on the drawing data: it hides the item and clears its
 * saved mark, and the derived class may clear the tool too. The geometry methods do nothing here,
 * so a kind with its own box or points has to override them.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

namespace Keys = SerializeNames::RenderingTypeBase;

namespace {

Proc::Color ReadColor(const Quessa::ISerializer& node, const std::string& key,
                      const Proc::Color& current)
{
    // Colours are stored as their rgba word; only its low 32 bits carry the colour.
    return Proc::Color::FromRGBA(static_cast<std::uint32_t>(node.ReadInt(key, current.rgba())));
}

} // namespace

void RenderingTypeBase::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // The flag is read once, so the same choice applies to all six keys.
    const bool all = serializer->WriteDefaultsFlag();
    // Colours are tested exactly, the projection factor with a tolerance: a factor of 1.000001 is
    // left out as if it were 1.
    if (all || m_color != DEFAULT_COLOR)
        serializer->WriteInt(Keys::COLOR, m_color.rgba());
    if (all || m_outlineColor != DEFAULT_OUTLINE_COLOR)
        serializer->WriteInt(Keys::OUTLINE_COLOR, m_outlineColor.rgba());
    if (all || !IsWithinTolerance(m_projectionFactor, 1.0))
        serializer->WriteDouble(Keys::PROJECTION_FACTOR, m_projectionFactor);
    if (all || !m_scale.IsDefault())
        serializer->WriteObject(Keys::SCALE, m_scale);
    if (all || !m_projection.IsDefault())
        serializer->WriteObject(Keys::PROJECTION, m_projection);
    if (all || !m_shear.IsDefault())
        serializer->WriteObject(Keys::SHEAR, m_shear);
}

void RenderingTypeBase::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // This copies just the base part, even when the object is a derived kind, and the assignment
    // at the end likewise leaves the derived fields alone.
    RenderingTypeBase read(*this);
    read.m_color = ReadColor(*serializer, Keys::COLOR, m_color);
    read.m_outlineColor = ReadColor(*serializer, Keys::OUTLINE_COLOR, m_outlineColor);
    read.m_projectionFactor =
        ReadStoredDouble(*serializer, Keys::PROJECTION_FACTOR, m_projectionFactor);
    // The nested objects are read into the copy's members, so a failure in a later one does not
    // leave the earlier ones changed in this object.
    serializer->ReadObject(Keys::SCALE, read.m_scale);
    serializer->ReadObject(Keys::PROJECTION, read.m_projection);
    serializer->ReadObject(Keys::SHEAR, read.m_shear);
    *this = read;
}

void RenderingTypeBase::Reset()
{
    // These are not the constructor colours. The outline goes from alpha 0 to alpha 255, so it too
    // differs from its default and is written afterwards.
    m_color = Proc::Color(0, 0, 0, 255);
    m_outlineColor = Proc::Color(0, 0, 0, 255);
    m_scale = ScaleType();
    m_shear = ShearType();
    m_projection = ProjectionType();
    m_projectionFactor = 1.0;
}

void RenderingTypeBase::Remove(ShapeInfoBase& item, bool /*clearTool*/)
{
    item.SetVisible(false);
    item.SetSaved(false);
}

// The parameters are unnamed because the shared data has no size in pixels to adapt.
void RenderingTypeBase::Transpose(const Conf::FrameInfo&, const Proc::SettingsEffectTranspose&) {}

void RenderingTypeBase::Resize(const Conf::FrameInfo&, const Conf::FrameInfo&, PositionType&) {}

void RenderingTypeBase::Crop(const Conf::FrameInfo&, const ROI&) {}

bool RenderingTypeBase::operator==(const RenderingTypeBase& other) const
{
    // Splitting off the numeric part lets a caller ask whether two items differ in more than
    // colour.
    return m_color == other.m_color && m_outlineColor == other.m_outlineColor && IsEqualSize(other);
}

bool RenderingTypeBase::IsEqualSize(const RenderingTypeBase& other) const
{
    // The tolerance applies to each number separately, so small differences do not add up across
    // the seven.
    return IsWithinTolerance(m_scale.GetX(), other.m_scale.GetX()) &&
           IsWithinTolerance(m_scale.GetY(), other.m_scale.GetY()) &&
           IsWithinTolerance(m_shear.GetX(), other.m_shear.GetX()) &&
           IsWithinTolerance(m_shear.GetY(), other.m_shear.GetY()) &&
           IsWithinTolerance(m_projection.GetX(), other.m_projection.GetX()) &&
           IsWithinTolerance(m_projection.GetY(), other.m_projection.GetY()) &&
           IsWithinTolerance(m_projectionFactor, other.m_projectionFactor);
}

void RenderingTypeBaseToolIdRemovable::Remove(ShapeInfoBase& item, bool clearTool)
{
    // The shared removal runs in both cases; the flag decides just about the tool.
    RenderingTypeBase::Remove(item, clearTool);
    if (clearTool)
        item.SetCurrentTool(IToolsId::NONE);
}

} // namespace Daxen
} // namespace Kelvor
