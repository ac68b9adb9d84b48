/*
 * Merges a codec's parameters and metadata into one property tree for storage, and reads the codec
 * id out of the parameters.
 */
#include "Platform/Conf/FormatCodec.h"

namespace Kelvor {
namespace Conf {

const std::string IFormatCodec::TAG_CODEC_ID = "codecId";
const std::string IFormatCodec::TAG_GLOBAL_HEADER = "globalHeader";
const std::string IFormatCodec::TAG_METADATA = "metadata";

std::string IFormatCodec::GetCodecId() const
{
    const Core::Property* id = GetProperties().Find(TAG_CODEC_ID);
    return id && id->HasValue() ? id->GetString() : std::string();
}

Core::Property IFormatCodec::GetDescription() const
{
    Core::Property description = GetProperties();
    description.MakeObject();
    // Whatever a caller put under this name among the parameters goes first, so the stored entry
    // can only come from GetMetadataProperties.
    description.RemoveChildren(TAG_METADATA);
    const Core::Property metadata = GetMetadataProperties();
    if (metadata.GetChildCount() > 0) {
        Core::Property& stored = description.AddChild(TAG_METADATA);
        stored.MakeObject();
        for (std::size_t i = 0; i < metadata.GetChildCount(); ++i)
            stored.Add(metadata.GetChild(i));
    }
    return description;
}

} // namespace Conf
} // namespace Kelvor
