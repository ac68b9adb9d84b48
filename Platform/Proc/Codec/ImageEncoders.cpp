/*
 * Turns frames into still-image file bytes and offers that to the codec factory as stream
 * encoders. EncodeImage finds the codec in one table, builds its parameters, gets a matrix from
 * FrameToMat, reduces the channels to what the codec takes and passes it to cv::imencode, or to
 * EncodeTiff for TIFF. ImageEncoder pulls one frame per call from its stream, runs it through
 * EncodeImage and keeps running totals. Lookup and registration both walk the same table, so a row
 * added there is recognised and registered together.
 */
#include "Platform/Proc/Codec/ImageEncoders.h"

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/Codec/FrameMat.h"
#include "Platform/Proc/Codec/TiffCodec.h"
#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include <algorithm>
#include <chrono>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace Kelvor {
namespace Proc {

const std::string EncoderTags::PNG_COMPRESSION_LEVEL = "compressionLevel";

namespace {

// libtiff's compression scheme numbers.
constexpr int TIFF_COMPRESSION_NONE = 1;
constexpr int TIFF_COMPRESSION_LZW = 5;
constexpr int TIFF_COMPRESSION_PACKBITS = 32773;
constexpr int TIFF_COMPRESSION_DEFLATE = 32946;
constexpr int PNG_DEFAULT_LEVEL = 6;

struct ImageCodec {
    // A reference, not a copy, so the string it is bound to must outlive the table.
    const std::string& codecId;
    // imencode chooses its writer by this extension, leading dot included.
    const char* extension;
    // When this and dropsAlphaItself are both false, EncodeImage converts BGRA to BGR before
    // encoding.
    bool keepsAlpha;
    // The codec drops a fourth channel itself, row by row, so no converted copy is needed.
    bool dropsAlphaItself;
    // One grey plane: colour frames are converted to grey first.
    bool grey = false;
};

const std::vector<ImageCodec>& ImageCodecs()
{
    // Built on first use, when the codec id constants exist.
    static const std::vector<ImageCodec> codecs = {
        {Conf::IFormatCodecVideo::CODEC_ID_BMP, ".bmp", false, false},
        {Conf::IFormatCodecVideo::CODEC_ID_PNG, ".png", true, false},
        {Conf::IFormatCodecVideo::CODEC_ID_MJPEG, ".jpg", false, true},
        {Conf::IFormatCodecVideo::CODEC_ID_TIFF, ".tiff", true, false},
        // Selection masks are written as binary grey maps; no picture is saved as one.
        {Conf::IFormatCodecVideo::CODEC_ID_PGM, ".pgm", false, false, true},
    };
    return codecs;
}

// The pointer leads into the static table, so it stays valid after the call and is not to be
// freed. An unknown id gives null.
const ImageCodec* FindCodec(const std::string& codecId)
{
    for (const ImageCodec& codec : ImageCodecs())
        if (codec.codecId == codecId)
            return &codec;
    return nullptr;
}

// Being marked noreturn lets TiffCompression end in this call without a return value.
[[noreturn]] void ThrowCodec(const std::string& message)
{
    BOOST_THROW_EXCEPTION(AddStack(CodecException(message)));
}

// A key that is absent or holds no value gives the fallback; the caller then applies the codec's
// own range.
int IntParameter(const Core::Property& description, const std::string& key, int fallback)
{
    const Core::Property* value = description.Find(key);
    if (!value || !value->HasValue())
        return fallback;
    // The clamp comes before the narrowing. Cast directly, 4294967297 could wrap to 1 and pass for
    // a real setting; here it becomes 1000000, which the caller's range then cuts to its maximum.
    return static_cast<int>(std::clamp<std::int64_t>(value->GetInt64(), -1000000, 1000000));
}

int TiffCompression(const Core::Property& description)
{
    namespace Tiff = Quessa::Settings::SaveOptions::Tiff;
    const Core::Property* value =
        description.Find(Quessa::CompressionSettings::COMPRESSION_ALGORITHM);
    // Without a stated algorithm the file is compressed with LZW. A stated one must match a name
    // below exactly, or the call throws.
    if (!value || !value->HasValue())
        return TIFF_COMPRESSION_LZW;
    const std::string algorithm = value->GetString();
    const std::pair<const std::string&, int> schemes[] = {
        {Tiff::VAL_COMPRESSION_ALGORITHM_RAW, TIFF_COMPRESSION_NONE},
        {Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS, TIFF_COMPRESSION_PACKBITS},
        {Tiff::VAL_COMPRESSION_ALGORITHM_LZW, TIFF_COMPRESSION_LZW},
        {Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE, TIFF_COMPRESSION_DEFLATE},
    };
    for (const auto& scheme : schemes)
        if (scheme.first == algorithm)
            return scheme.second;
    ThrowCodec("unknown TIFF compression algorithm '" + algorithm + "'");
}

// The result is the flat list imencode expects, each parameter id followed by its value. Numbers
// out of range are pulled in, not refused: a PNG level of 12 becomes 9 and one of -3 becomes 0.
std::vector<int> EncodeParameters(const std::string& codecId, const Core::Property& description)
{
    if (codecId == Conf::IFormatCodecVideo::CODEC_ID_MJPEG)
        return {cv::IMWRITE_JPEG_QUALITY,
                std::clamp(IntParameter(description, Quessa::JpegFormatSettings::QUALITY,
                                        Quessa::JpegFormatSettings::DEFAULT_QUALITY),
                           Quessa::JpegFormatSettings::MIN_QUALITY,
                           Quessa::JpegFormatSettings::MAX_QUALITY)};
    if (codecId == Conf::IFormatCodecVideo::CODEC_ID_PNG)
        return {cv::IMWRITE_PNG_COMPRESSION,
                std::clamp(IntParameter(description, EncoderTags::PNG_COMPRESSION_LEVEL,
                                        PNG_DEFAULT_LEVEL),
                           0, 9)};
    // TIFF is encoded through libtiff; its compression is checked here all the same, so that
    // a bad description fails when the encoder is created.
    if (codecId == Conf::IFormatCodecVideo::CODEC_ID_TIFF)
        TiffCompression(description);
    // An empty list leaves OpenCV's defaults in force. TIFF also arrives here, since its
    // compression travels in TiffEncoding instead.
    return {};
}

// Pairs the encoded bytes with a stream position; neither changes after construction.
class PacketImpl : public IPacket, public RefCountImpl {
public:
    PacketImpl(const SP<IBlob>& blob, std::int64_t position) : m_blob(blob), m_position(position) {}
    SP<IBlob> GetBlob() const override { return m_blob; }
    std::int64_t GetPosition() const override { return m_position; }

private:
    SP<IBlob> m_blob;
    std::int64_t m_position;
};

class ImageEncoder : public IEncoderVideo, public RefCountImpl {
public:
    ImageEncoder(const SP<IVideoStream>& stream, const std::string& codecId,
                 const Core::Property& description)
        : m_stream(stream), m_codecId(codecId), m_description(description)
    {
    }

    SP<IPacket> GetNextPacket() override
    {
        const SP<IDataVideo> frame = m_stream->GetNextFrame();
        // The end of the stream is passed on as a null packet, and the totals stay as they are.
        if (!frame)
            return nullptr;
        // The clock starts after the frame has been fetched, so the time the source takes to
        // produce it is not counted. A steady clock keeps changes of the system time out of the
        // sum.
        const auto started = std::chrono::steady_clock::now();
        const SP<IBlob> blob = EncodeImage(*frame, m_codecId, m_description);
        m_microseconds += std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
        // The totals grow only after EncodeImage has returned, so a frame that throws is counted
        // in none of them, though the stream has already moved past it.
        ++m_frames;
        m_bytes += static_cast<std::int64_t>(blob->GetSize());
        // The packet takes its position from the start of the frame, not from the number of
        // packets so far.
        return MakeSP<PacketImpl>(blob, frame->GetStart());
    }

    Core::Property GetStatistics() const override
    {
        Core::Property statistics;
        statistics.MakeObject();
        statistics["frames"].SetInt64(m_frames);
        statistics["bytes"].SetInt64(m_bytes);
        statistics["microseconds"].SetInt64(m_microseconds);
        return statistics;
    }

private:
    SP<IVideoStream> m_stream;
    std::string m_codecId;
    Core::Property m_description;
    std::int64_t m_frames = 0;
    std::int64_t m_bytes = 0;
    std::int64_t m_microseconds = 0;
};

} // namespace

bool IsImageCodec(const std::string& codecId)
{
    return FindCodec(codecId) != nullptr;
}

SP<IBlob> EncodeImage(const IDataVideo& frame, const std::string& codecId,
                      const Core::Property& description)
{
    const ImageCodec* codec = FindCodec(codecId);
    if (!codec)
        ThrowCodec("no image encoder for codec '" + codecId + "'");
    // Parameters come before the pixels, so a bad description throws before any conversion work is
    // done.
    const std::vector<int> parameters = EncodeParameters(codecId, description);
    // This may be a view of the frame's own memory. The conversions below change the channel count
    // and so allocate a new matrix, which keeps the frame unwritten.
    cv::Mat image = FrameToMat(frame);
    // Grey codecs go from three or four channels straight to one. Otherwise only BGRA for a codec
    // that can neither keep nor drop alpha is converted, so JPEG receives all four channels.
    if (codec->grey && image.channels() != 1)
        cv::cvtColor(image, image,
                     image.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    else if (image.channels() == 4 && !codec->keepsAlpha && !codec->dropsAlphaItself)
        cv::cvtColor(image, image, cv::COLOR_BGRA2BGR);
    // OpenCV's TIFF encoder does not say what a fourth channel is, and readers then take it
    // for premultiplied alpha.
    if (codecId == Conf::IFormatCodecVideo::CODEC_ID_TIFF) {
        TiffEncoding encoding;
        // The algorithm is read a second time because EncodeParameters only checks it and does not
        // return the value.
        encoding.compression = TiffCompression(description);
        return Blob::Create(EncodeTiff(image, encoding));
    }
    std::vector<std::uint8_t> bytes;
    // imencode can fail in three ways, by returning false, by leaving no bytes or by throwing;
    // each ends as a CodecException.
    try {
        if (!cv::imencode(codec->extension, image, bytes, parameters) || bytes.empty())
            ThrowCodec("OpenCV could not encode the frame as " + codecId);
    } catch (const cv::Exception& error) {
        ThrowCodec("OpenCV could not encode the frame as " + codecId + ": " + error.what());
    }
    return Blob::Create(std::move(bytes));
}

void RegisterImageEncoders(ICodecFactory& factory)
{
    for (const ImageCodec& codec : ImageCodecs()) {
        // The lambda outlives this loop, so it captures its own copy of the id; a reference to
        // this local would dangle.
        const std::string codecId = codec.codecId;
        factory.RegisterEncoder(
            codecId, [codecId](const SP<IVideoStream>& stream, const Core::Property& description) {
                // Parameters are checked now, so a bad description fails at creation.
                EncodeParameters(codecId, description);
                // Creation only stores the stream; no frame is pulled until the first
                // GetNextPacket.
                return MakeSP<ImageEncoder>(stream, codecId, description);
            });
    }
}

} // namespace Proc
} // namespace Kelvor
