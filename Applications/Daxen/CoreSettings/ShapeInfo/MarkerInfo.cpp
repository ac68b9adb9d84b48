/*
 * Splits the marker's work between its two bases: one holds colours and transforms, the other the
 * box. Saving and loading visit them in the same order, common part first, while turns, resizes
 * and crops are passed to the box code. Loading fills a copy and assigns it last, so a read that
 * throws halfway leaves the marker as it was.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/MarkerInfo.h"

namespace Kelvor {
namespace Daxen {
namespace MarkerInfoDetails {

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBaseToolIdRemovable::Serialize(serializer);
    RenderingTypeRectangleBase::Serialize(serializer);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    RenderingType read(*this);
    read.RenderingTypeBaseToolIdRemovable::Deserialize(serializer);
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
    // A marker has no stroke: the integer size is scratch.
    unsigned int scratch = 0;
    ResizeBox(oldFrame, newFrame, position, scratch);
}

void RenderingType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    RenderingTypeRectangleBase::Crop(frame, roi);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // Naming RenderingTypeBase skips no data: the ToolIdRemovable class between it and this one
    // changes removal and adds no fields.
    return RenderingTypeBase::operator==(other) && RenderingTypeRectangleBase::operator==(other);
}

} // namespace MarkerInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(MarkerInfo)

} // namespace Daxen
} // namespace Kelvor
