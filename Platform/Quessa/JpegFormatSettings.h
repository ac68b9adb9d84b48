// Quessa::JpegFormatSettings: the quality JPEG images are encoded with.
#pragma once

#include "Platform/Quessa/FormatSettings.h"

namespace Kelvor {
namespace Quessa {

class JpegFormatSettings : public IFormatSettings, public RefCountImpl {
public:
    KELVOR_SP_ALIASES(JpegFormatSettings);

    static const std::string CLASS_ID;
    static const std::string QUALITY;
    static constexpr int MIN_QUALITY = 1;
    static constexpr int MAX_QUALITY = 100;
    static constexpr int DEFAULT_QUALITY = 90;

    static SP<JpegFormatSettings> Create();

    int GetQuality() const { return m_quality; }
    // Clamped to [MIN_QUALITY, MAX_QUALITY].
    void SetQuality(int quality);

    const std::string& GetClassId() const override;
    void Serialize(SP<ISerializer> serializer) const override;
    // A stored quality out of range is clamped.
    void Deserialize(SP<const ISerializer> serializer) override;
    SP<IFormatSettings> Clone() const override;

protected:
    KELVOR_MAKE_SP_FRIEND;
    JpegFormatSettings() = default;
    JpegFormatSettings(const JpegFormatSettings&) = default;
    ~JpegFormatSettings() override = default;

private:
    int m_quality = DEFAULT_QUALITY;
};

} // namespace Quessa
} // namespace Kelvor
