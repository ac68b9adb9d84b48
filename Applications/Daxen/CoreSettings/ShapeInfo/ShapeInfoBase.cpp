/*
 * Handles what the shape kinds have in common: storing, comparing, copying and moving the info
 * record and the position, and matching an item against a mask of kinds. Transpose, Resize and
 * Crop reach the kind's own drawing data through the virtual RenderingSettings(), so place and
 * size change in one call. ShapeInfoT adds its rendering record to the storing, comparing, copying
 * and reset functions and calls the versions here for the rest.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {

ShapeInfoBase::ShapeInfoBase(IToolsId::Value tool)
    : ToolsId(IToolsId::NONE), InfoTypeBase(tool), m_position(0.5, 0.5)
{
}

ShapeInfoBase::~ShapeInfoBase() = default;

void ShapeInfoBase::Serialize(SP<Quessa::ISerializer> serializer) const
{
    InfoTypeBase::Serialize(serializer);
    ToolsId::Serialize(serializer);
    m_position.Serialize(serializer);
}

void ShapeInfoBase::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // A throw from a later part leaves the earlier parts already replaced, which is why ShapeInfoT
    // runs this on a scratch copy.
    InfoTypeBase::Deserialize(serializer);
    ToolsId::Deserialize(serializer);
    m_position.Deserialize(serializer);
}

bool ShapeInfoBase::operator==(const ShapeInfoBase& other) const
{
    // The kind is compared first, because ShapeInfoT casts other to its own class once this has
    // returned true.
    return GetShapeType() == other.GetShapeType() && InfoTypeBase::operator==(other) &&
           m_position == other.m_position;
}

ShapeInfoBase& ShapeInfoBase::operator=(const ShapeInfoBase& other)
{
    if (&other != this) {
        InfoTypeBase::operator=(other);
        m_position = other.m_position;
    }
    return *this;
}

void ShapeInfoBase::Reset()
{
    m_position.Reset();
    InfoTypeBase::Reset();
}

void ShapeInfoBase::Transpose(const Conf::FrameInfo& frame,
                              const Proc::SettingsEffectTranspose& transpose)
{
    m_position.Transpose(transpose);
    // Drawing data needs the frame because sizes can be fractions of it: with an aspect of 2.0, a
    // rectangle-based box of 0.25 by 0.25 becomes 0.125 by 0.5.
    RenderingSettings().Transpose(frame, transpose);
}

void ShapeInfoBase::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame)
{
    // Fractions of the frame stay; only the angle of the position may change.
    RenderingSettings().Resize(oldFrame, newFrame, m_position);
}

void ShapeInfoBase::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    m_position.Crop(frame, roi);
    RenderingSettings().Crop(frame, roi);
}

void ShapeInfoBase::Shift(const Proc::Geometry::Point<double>& offset)
{
    m_position += offset;
}

void ShapeInfoBase::MoveTo(const Proc::Geometry::Point<double>& point)
{
    // Going from (0.5, 0.5) to (0.7, 0.4) gives Shift the offset (0.2, -0.1).
    Shift(point - m_position.GetPoint());
}

bool ShapeInfoBase::In(ShapeType mask) const
{
    if (mask == ShapeType::ALL)
        return true;
    const ShapeType type = GetShapeType();
    // Answered before the members are looked at, so a group without members still matches. A mask
    // that joins GROUP with other kinds is not equal to it and goes on to the tests below.
    if (mask == ShapeType::GROUP)
        return type == ShapeType::GROUP;
    if (type != ShapeType::GROUP)
        return Meets(type, mask);
    // Members are tested by their own type, not through In, so an arrow inside a nested group is
    // not looked at.
    for (const ShapeInfo& member : ToGroupInfo().GetRenderingType().GetItems())
        if (Meets(member->GetShapeType(), mask))
            return true;
    return false;
}

#define DAXEN_SHAPE_CAST(Kind)                                                                     \
    const Kind##Info& ShapeInfoBase::To##Kind##Info() const                                        \
    {                                                                                              \
        DAXEN_THROW(DaxenShapeInfoBadCast());                                                      \
    }                                                                                              \
    Kind##Info& ShapeInfoBase::To##Kind##Info()                                                    \
    {                                                                                              \
        DAXEN_THROW(DaxenShapeInfoBadCast());                                                      \
    }
// The header declares these casts from the same list, so a kind added there gets both its
// declarations and its throwing defaults.
DAXEN_SHAPE_KINDS(DAXEN_SHAPE_CAST)
#undef DAXEN_SHAPE_CAST

} // namespace Daxen
} // namespace Kelvor
