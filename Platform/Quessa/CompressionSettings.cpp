/*
 * Holds one algorithm name, starting as raw, and writes and reads it under a single key; Clone
 * gives an independent copy to change.
 */
#include "Platform/Quessa/CompressionSettings.h"

namespace Kelvor {
namespace Quessa {

namespace Settings {
namespace SaveOptions {
namespace Tiff {
const std::string VAL_COMPRESSION_ALGORITHM_RAW = "raw";
const std::string VAL_COMPRESSION_ALGORITHM_PACKBITS = "packbits";
const std::string VAL_COMPRESSION_ALGORITHM_LZW = "lzw";
const std::string VAL_COMPRESSION_ALGORITHM_DEFLATE = "deflate";
} // namespace Tiff
} // namespace SaveOptions
} // namespace Settings

// CreateFormatSettings compares this id to find the class.
const std::string CompressionSettings::CLASS_ID = "compressionSettings";
const std::string CompressionSettings::COMPRESSION_ALGORITHM = "compressionAlgorithm";

SP<CompressionSettings> CompressionSettings::Create()
{
    return MakeSP<CompressionSettings>();
}

// Copies a global string, so no settings object may be created while another file's globals are
// still being initialised.
CompressionSettings::CompressionSettings()
    : m_compressionAlgorithm(Settings::SaveOptions::Tiff::VAL_COMPRESSION_ALGORITHM_RAW)
{
}

const std::string& CompressionSettings::GetClassId() const
{
    return CLASS_ID;
}

void CompressionSettings::Serialize(SP<ISerializer> serializer) const
{
    // Deserialize reads the same key, so a changed key no longer matches records already written.
    serializer->WriteString(COMPRESSION_ALGORITHM, m_compressionAlgorithm);
}

void CompressionSettings::Deserialize(SP<const ISerializer> serializer)
{
    m_compressionAlgorithm = serializer->ReadString(COMPRESSION_ALGORITHM, m_compressionAlgorithm);
}

SP<IFormatSettings> CompressionSettings::Clone() const
{
    return MakeSP<CompressionSettings>(*this);
}

} // namespace Quessa
} // namespace Kelvor
