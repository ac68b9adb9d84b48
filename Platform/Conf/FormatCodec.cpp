#include "Platform/Conf/FormatCodec.h"

namespace Kelvor {
namespace Conf {

const std::string IFormatCodec::TAG_CODEC_ID = "codecId";
const std::string IFormatCodec::TAG_GLOBAL_HEADER = "globalHeader";

std::string IFormatCodec::GetCodecId() const
{
    const Core::Property* id = GetProperties().Find(TAG_CODEC_ID);
    return id && id->HasValue() ? id->GetString() : std::string();
}

} // namespace Conf
} // namespace Kelvor
