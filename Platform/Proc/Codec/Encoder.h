// Proc::IEncoderVideo: turns the frames of a stream into encoded packets; and the codec
// factory, a registry of encoder creators keyed by codec id.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/Codec/VideoStream.h"

#include <functional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

// An encoder that cannot be created, or a frame it cannot encode.
class CodecException : public virtual Exception {
public:
    using Exception::Exception;
};

class IPacket : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IPacket);
    // The encoded bytes; for a still image, the whole file.
    virtual SP<IBlob> GetBlob() const = 0;
    // The position (microseconds) of the frame the packet was encoded from.
    virtual std::int64_t GetPosition() const = 0;
};

class IEncoderVideo : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IEncoderVideo);
    // Encodes the stream's next frame; null at the end of the stream.
    virtual SP<IPacket> GetNextPacket() = 0;
    // "frames" and "bytes" encoded so far, and "microseconds" spent encoding.
    virtual Core::Property GetStatistics() const = 0;
};

// Keys of a codec description that the built-in image encoders read, beside the TAG_ keys of
// Conf::IFormatCodec. JPEG reads Quessa::JpegFormatSettings::QUALITY and TIFF reads
// Quessa::CompressionSettings::COMPRESSION_ALGORITHM, so applying format settings to a
// description configures the encoder.
struct EncoderTags {
    // PNG: zlib level 0 (none) to 9 (smallest); an integer.
    static const std::string PNG_COMPRESSION_LEVEL;
};

class ICodecFactory : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(ICodecFactory);

    // description: the codec's parameters (the property tree of a Conf::IFormatCodecVideo).
    using EncoderCreator = std::function<SP<IEncoderVideo>(const SP<IVideoStream>& stream,
                                                           const Core::Property& description)>;

    // An unknown codec id raises CodecException; a null stream std::invalid_argument.
    // Creator failures pass through.
    virtual SP<IEncoderVideo> CreateEncoder(const SP<IVideoStream>& stream,
                                            const std::string& codecId,
                                            const Core::Property& description) const = 0;
    virtual std::vector<std::string> GetEncoderCodecIds() const = 0;

    // Sets the creator of codecId and returns the one it replaces (empty when none).
    virtual EncoderCreator RegisterEncoder(const std::string& codecId, EncoderCreator creator) = 0;
    // True when codecId had a creator.
    virtual bool UnregisterEncoder(const std::string& codecId) = 0;
};

// A new registry holding the built-in image encoders (BMP, PNG, JPEG, TIFF).
SP<ICodecFactory> CreateCodecFactory();

// Puts an encoder into the process-wide codec factory for the lifetime of a scope and puts
// back what it replaced afterwards; for tests that inject encoders.
class ScopedEncoderRegistration {
public:
    ScopedEncoderRegistration(std::string codecId, ICodecFactory::EncoderCreator creator);
    ~ScopedEncoderRegistration();
    ScopedEncoderRegistration(const ScopedEncoderRegistration&) = delete;
    ScopedEncoderRegistration& operator=(const ScopedEncoderRegistration&) = delete;

private:
    std::string m_codecId;
    ICodecFactory::EncoderCreator m_previous;
};

} // namespace Proc
} // namespace Kelvor
