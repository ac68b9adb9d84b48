/*
 * Stores, reads back and compares the scale, the index and the centre of a picture. The centre has
 * its own child node, which is written only once both coordinates are set, and NaN marks a
 * coordinate that is not. Reading builds a copy and assigns it last, so a refused value changes
 * nothing.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/TranscalableImageInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

#include <cmath>

namespace Kelvor {
namespace Daxen {
namespace TranscalableImageInfoDetails {

namespace {

namespace Keys = SerializeNames::RenderingTypeTranscalableImageInfo;

// Scales closer than this compare equal.
constexpr double SCALE_TOLERANCE = 1e-7;

const char CENTER_X[] = "x";
const char CENTER_Y[] = "y";

} // namespace

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBase::Serialize(serializer);
    serializer->WriteDouble(Keys::SCALE, m_imageScale);
    serializer->WriteInt(Keys::INDEX, m_imageIndex);
    // A centre with an unset coordinate is not a centre yet.
    if (!std::isnan(m_imageCenterPoint.X) && !std::isnan(m_imageCenterPoint.Y)) {
        const SP<Quessa::ISerializer> centre = serializer->CreateChild(Keys::CENTER_POINT);
        centre->WriteDouble(CENTER_X, m_imageCenterPoint.X);
        centre->WriteDouble(CENTER_Y, m_imageCenterPoint.Y);
    }
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    RenderingType read(*this);
    read.RenderingTypeBase::Deserialize(serializer);
    read.m_imageScale = ReadStoredDouble(*serializer, Keys::SCALE, m_imageScale);
    read.m_imageIndex = ReadStoredInt(*serializer, Keys::INDEX, m_imageIndex);
    // Without the child the current centre stays, so reading the stored form of an item with no
    // centre does not unset one held here.
    if (const SP<const Quessa::ISerializer> centre = serializer->GetChild(Keys::CENTER_POINT)) {
        // Each coordinate falls back by itself: a child with only "x" replaces X and keeps the
        // current Y.
        read.m_imageCenterPoint.X = ReadStoredDoubleOrNaN(*centre, CENTER_X, m_imageCenterPoint.X);
        read.m_imageCenterPoint.Y = ReadStoredDoubleOrNaN(*centre, CENTER_Y, m_imageCenterPoint.Y);
    }
    *this = read;
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // Scales 1.0 and 1.00000005 are 5e-8 apart and count as equal, while 1.0 and 1.000001 do not.
    // The centre is compared with plain ==, which is false for NaN, so an item with an unset
    // centre does not even equal itself.
    return RenderingTypeBase::operator==(other) &&
           CmpDouble(m_imageScale, other.m_imageScale, SCALE_TOLERANCE) &&
           m_imageCenterPoint.X == other.m_imageCenterPoint.X &&
           m_imageCenterPoint.Y == other.m_imageCenterPoint.Y && m_imageIndex == other.m_imageIndex;
}

} // namespace TranscalableImageInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(TranscalableImageInfo)

} // namespace Daxen
} // namespace Kelvor
