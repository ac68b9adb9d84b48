/*
 * Keeps a JPEG quality between MIN_QUALITY and MAX_QUALITY, whether it comes through the setter or
 * from a serializer, and stores it under a single key.
 */
#include "Platform/Quessa/JpegFormatSettings.h"

#include <algorithm>

namespace Kelvor {
namespace Quessa {

const std::string JpegFormatSettings::CLASS_ID = "jpegFormatSettings";
const std::string JpegFormatSettings::QUALITY = "quality";

SP<JpegFormatSettings> JpegFormatSettings::Create()
{
    return MakeSP<JpegFormatSettings>();
}

void JpegFormatSettings::SetQuality(int quality)
{
    m_quality = std::clamp(quality, MIN_QUALITY, MAX_QUALITY);
}

const std::string& JpegFormatSettings::GetClassId() const
{
    return CLASS_ID;
}

void JpegFormatSettings::Serialize(SP<ISerializer> serializer) const
{
    serializer->WriteInt(QUALITY, m_quality);
}

// The current quality is the default for the read, so an absent key leaves it unchanged. A stored
// 300 becomes 100.
void JpegFormatSettings::Deserialize(SP<const ISerializer> serializer)
{
    // Clamped while still 64-bit, so a huge stored value cannot wrap into range.
    const std::int64_t stored = serializer->ReadInt(QUALITY, m_quality);
    SetQuality(static_cast<int>(std::clamp<std::int64_t>(stored, MIN_QUALITY, MAX_QUALITY)));
}

// Goes through the protected copy constructor, so the clone can change without affecting this
// object.
SP<IFormatSettings> JpegFormatSettings::Clone() const
{
    return MakeSP<JpegFormatSettings>(*this);
}

} // namespace Quessa
} // namespace Kelvor
