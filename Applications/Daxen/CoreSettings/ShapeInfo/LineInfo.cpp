/*
 * Keeps a line's length, a fraction of the frame width, beside its stroke and adjusts it when the
 * picture changes. The shared size helpers work on a box, so the line passes its length as the
 * width and a throwaway zero as the height.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace LineInfoDetails {

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBaseToolIdRemovable::Serialize(serializer);
    RenderingTypeLineBase::Serialize(serializer);
    serializer->WriteDouble(SerializeNames::RenderingTypeLineInfo::LENGTH, m_length);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    RenderingType read(*this);
    // Each base reads its own keys from the same node; *this changes only after all reads succeed.
    read.RenderingTypeBaseToolIdRemovable::Deserialize(serializer);
    read.RenderingTypeLineBase::Deserialize(serializer);
    read.m_length =
        ReadStoredDouble(*serializer, SerializeNames::RenderingTypeLineInfo::LENGTH, m_length);
    *this = read;
}

void RenderingType::Transpose(const Conf::FrameInfo& frame,
                              const Proc::SettingsEffectTranspose& transpose)
{
    const double aspect = GetTransposeAspect(frame, transpose);
    // An aspect of -1.0 leaves the length alone. For a 400 x 200 frame turned once it is 0.5, so
    // 0.25 becomes 0.5, which is 100 pixels both before and after.
    if (aspect >= 0.0)
        m_length /= aspect;
}

void RenderingType::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                           PositionType& position)
{
    double height = 0.0;
    // With no height, any positive length is the leading side. The call also updates the
    // position's angle and the thickness in place.
    ResizeImpl(oldFrame, newFrame, m_length, height, position, Thickness());
}

void RenderingType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    double height = 0.0;
    CropImpl(frame, roi, m_length, height);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return RenderingTypeBase::operator==(other) && RenderingTypeLineBase::operator==(other) &&
           IsWithinTolerance(m_length, other.m_length);
}

} // namespace LineInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(LineInfo)

} // namespace Daxen
} // namespace Kelvor
