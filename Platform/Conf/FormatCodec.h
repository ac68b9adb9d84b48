// Conf::IFormatCodec: the description of a codec that a file is written with, as a property
// tree of its parameters plus the metadata to embed.
#pragma once

#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"

#include <string>

namespace Kelvor {
namespace Conf {

class IFormatCodec : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IFormatCodec);

    // The parameters, keyed by the TAG_ names of this class and of its derived classes.
    virtual Core::Property& GetProperties() = 0;
    virtual const Core::Property& GetProperties() const = 0;

    // One child per value, named "kind.block.tag", holding the text.
    virtual Core::Property GetMetadataProperties() const = 0;
    virtual void SetMetadataValue(const std::string& kind, const std::string& block,
                                  const std::string& tag, const std::string& value) = 0;

    // The value under TAG_CODEC_ID, or empty.
    std::string GetCodecId() const;

    // The whole description, as it is stored: the parameters, and the metadata values (when
    // there are any) as an object under TAG_METADATA. FormatCodecVideo::Create reads it back.
    Core::Property GetDescription() const;

    static const std::string TAG_CODEC_ID;
    // Where the description keeps the metadata; not a name for a parameter.
    static const std::string TAG_METADATA;
    // Whether stream headers are written once, ahead of the data (a flag).
    static const std::string TAG_GLOBAL_HEADER;
};

} // namespace Conf
} // namespace Kelvor
