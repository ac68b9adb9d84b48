// Quessa::CompressionSettings: the compression algorithm lossless formats are written with,
// and the algorithm names TIFF files accept.
#pragma once

#include "Platform/Quessa/FormatSettings.h"

namespace Kelvor {
namespace Quessa {

namespace Settings {
namespace SaveOptions {
namespace Tiff {
extern const std::string VAL_COMPRESSION_ALGORITHM_RAW;
extern const std::string VAL_COMPRESSION_ALGORITHM_PACKBITS;
extern const std::string VAL_COMPRESSION_ALGORITHM_LZW;
extern const std::string VAL_COMPRESSION_ALGORITHM_DEFLATE;
} // namespace Tiff
} // namespace SaveOptions
} // namespace Settings

class CompressionSettings : public IFormatSettings, public RefCountImpl {
public:
    KELVOR_SP_ALIASES(CompressionSettings);

    static const std::string CLASS_ID;
    static const std::string COMPRESSION_ALGORITHM;

    // Starts with VAL_COMPRESSION_ALGORITHM_RAW, which every reader of the formats accepts.
    static SP<CompressionSettings> Create();

    const std::string& GetCompressionAlgorithm() const { return m_compressionAlgorithm; }
    // Kept as given: which names an encoder accepts is the encoder's to check.
    void SetCompressionAlgorithm(const std::string& algorithm)
    {
        m_compressionAlgorithm = algorithm;
    }

    const std::string& GetClassId() const override;
    void Serialize(SP<ISerializer> serializer) const override;
    void Deserialize(SP<const ISerializer> serializer) override;
    SP<IFormatSettings> Clone() const override;

protected:
    KELVOR_MAKE_SP_FRIEND;
    CompressionSettings();
    CompressionSettings(const CompressionSettings&) = default;
    ~CompressionSettings() override = default;

private:
    std::string m_compressionAlgorithm;
};

} // namespace Quessa
} // namespace Kelvor
