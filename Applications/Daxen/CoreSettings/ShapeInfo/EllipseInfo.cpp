/*
 * Combines three bases into an ellipse: the common fields, the stroke and the box. Serialize,
 * Deserialize and the comparison visit all three, since the ellipse has no fields of its own.
 * Transpose and Crop go to the box alone.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/EllipseInfo.h"

namespace Kelvor {
namespace Daxen {
namespace EllipseInfoDetails {

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBaseToolIdRemovable::Serialize(serializer);
    RenderingTypeLineBase::Serialize(serializer);
    RenderingTypeRectangleBase::Serialize(serializer);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // All three bases read into one copy, so a failure in a later base does not leave this ellipse
    // partly updated.
    RenderingType read(*this);
    read.RenderingTypeBaseToolIdRemovable::Deserialize(serializer);
    read.RenderingTypeLineBase::Deserialize(serializer);
    read.RenderingTypeRectangleBase::Deserialize(serializer);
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
    // Resizing also involves the stroke: its thickness is handed over to be scaled together with
    // the box.
    ResizeBox(oldFrame, newFrame, position, Thickness());
}

void RenderingType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    RenderingTypeRectangleBase::Crop(frame, roi);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return RenderingTypeBase::operator==(other) && RenderingTypeLineBase::operator==(other) &&
           RenderingTypeRectangleBase::operator==(other);
}

} // namespace EllipseInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(EllipseInfo)

} // namespace Daxen
} // namespace Kelvor
