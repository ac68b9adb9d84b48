/*
 * Combines three bases into a stroked rectangle: common colours and transforms, stroke, and box.
 * Storage runs through them in that order and ends with the corner radius, the one field added
 * here. Geometry calls go to the box code, and a resize also hands over the stroke.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace RectangleInfoDetails {

namespace Keys = SerializeNames::RenderingTypeRectangleInfo;

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBaseToolIdRemovable::Serialize(serializer);
    RenderingTypeLineBase::Serialize(serializer);
    RenderingTypeRectangleBase::Serialize(serializer);
    serializer->WriteDouble(Keys::RADIUS, m_radius);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The bases and the radius are read into a copy, so an exception from a later step discards
    // what earlier ones read.
    RenderingType read(*this);
    read.RenderingTypeBaseToolIdRemovable::Deserialize(serializer);
    read.RenderingTypeLineBase::Deserialize(serializer);
    read.RenderingTypeRectangleBase::Deserialize(serializer);
    read.m_radius = ReadStoredDouble(*serializer, Keys::RADIUS, m_radius);
    *this = read;
}

void RenderingType::Transpose(const Conf::FrameInfo& frame,
                              const Proc::SettingsEffectTranspose& transpose)
{
    RenderingTypeRectangleBase::Transpose(frame, transpose);
}

void RenderingType::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                           PositionType& position)
{
    // Thickness() returns a reference to the stroke member, so the resize writes the scaled width
    // straight into it; passing a copy would leave the stroke unscaled.
    ResizeBox(oldFrame, newFrame, position, Thickness());
}

void RenderingType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    RenderingTypeRectangleBase::Crop(frame, roi);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // The bases cover colours, transforms, stroke and box; a new field in this class has to be
    // added here as well as to the storage methods.
    return RenderingTypeBase::operator==(other) && RenderingTypeLineBase::operator==(other) &&
           RenderingTypeRectangleBase::operator==(other) &&
           IsWithinTolerance(m_radius, other.m_radius);
}

} // namespace RectangleInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(RectangleInfo)

} // namespace Daxen
} // namespace Kelvor
