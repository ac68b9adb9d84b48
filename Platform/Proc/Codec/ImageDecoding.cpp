/*
 * Picks a reader for encoded picture bytes by their leading signature and turns decoding errors
 * into a failure text in the result. DecodeImage first refuses the formats it can name but not
 * read, then sends TIFF, JPEG and some bitmaps to their own decoders and the other recognised
 * formats to OpenCV. A TIFF for which DecodeTiff gives no value goes to OpenCV too, and only that
 * route sets upright. CodecOfSignature decides what counts as recognised, so it also controls what
 * imdecode gets to see.
 */
#include "Platform/Proc/Codec/ImageDecoding.h"

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/Codec/BmpDecoder.h"
#include "Platform/Proc/Codec/JpegDecoder.h"
#include "Platform/Proc/Codec/TiffCodec.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace Kelvor {
namespace Proc {

namespace {

bool StartsWith(const unsigned char* bytes, std::uint64_t size, std::uint64_t offset,
                const char* signature)
{
    // strlen stops at a zero byte, so a signature containing one cannot be passed here; the TIFF
    // tests compare their zero bytes separately.
    const std::size_t length = std::strlen(signature);
    // The size test must come first, since it keeps memcmp from reading past short input.
    return size >= offset + length && std::memcmp(bytes + offset, signature, length) == 0;
}

// Formats users meet that no reader here takes; the name goes into the failure.
struct UnsupportedFormat {
    const char* name;
    std::initializer_list<const char*> signatures;
    // Where the signatures stand: at the start, or as the brand of an ISO media file.
    bool isoBrand;
};

const UnsupportedFormat UNSUPPORTED_FORMATS[] = {
    {"GIF", {"GIF87a", "GIF89a"}, false},
    {"Photoshop", {"8BPS"}, false},
    {"HEIF", {"heic", "heix", "hevc", "heim", "heis", "hevm", "hevs", "mif1", "msf1"}, true},
    {"AVIF", {"avif", "avis"}, true},
};

const char* UnsupportedFormatOf(const unsigned char* bytes, std::uint64_t size)
{
    // An ISO media file starts with a four-byte box length, then "ftyp" at offset 4 and its major
    // brand at offset 8. Only that major brand is compared, not the compatible brands after it.
    const bool isoMedia = StartsWith(bytes, size, 4, "ftyp");
    for (const UnsupportedFormat& format : UNSUPPORTED_FORMATS)
        for (const char* signature : format.signatures)
            if (format.isoBrand ? isoMedia && StartsWith(bytes, size, 8, signature)
                                : StartsWith(bytes, size, 0, signature))
                return format.name;
    return nullptr;
}

DecodedImage Failed(const std::string& failure)
{
    DecodedImage decoded;
    decoded.failure = failure;
    return decoded;
}

DecodedImage WithOpenCv(const unsigned char* bytes, std::uint64_t size, bool upright)
{
    // A matrix counts its columns in int, so a larger size could not be described by the header
    // below.
    if (size > static_cast<std::uint64_t>(INT_MAX))
        return Failed("the file is too large");
    DecodedImage decoded;
    try {
        // The header borrows the caller's bytes without a copy, which suffices because it is used
        // only during this call.
        const cv::Mat encoded(1, static_cast<int>(size), CV_8UC1,
                              const_cast<unsigned char*>(bytes));
        // IMREAD_UNCHANGED keeps the file's bit depth and alpha channel; the default mode would
        // give 8-bit BGR.
        decoded.pixels = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception& failure) {
        return Failed(failure.what());
    }
    // imdecode reports many bad inputs with an empty matrix instead of an exception, so both
    // outcomes have to be handled.
    if (decoded.pixels.empty())
        return Failed("not a picture that can be decoded");
    decoded.upright = upright;
    return decoded;
}

// The kind of a portable any-map from its magic number: P1 and P4 are bit maps, P2 and P5 gray
// maps, P3 and P6 pix maps, in text and in binary form. Null when it is none of them.
const std::string* AnyMapCodec(const unsigned char* bytes, std::uint64_t size)
{
    if (size < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
        return nullptr;
    // The magic number must be followed by white space or a comment, so text that merely begins
    // with "P1" and another letter is not taken for a picture.
    if (bytes[2] != ' ' && bytes[2] != '\t' && bytes[2] != '\r' && bytes[2] != '\n' &&
        bytes[2] != '#')
        return nullptr;
    const std::string* kinds[] = {&Conf::IFormatCodecVideo::CODEC_ID_PBM,
                                  &Conf::IFormatCodecVideo::CODEC_ID_PGM,
                                  &Conf::IFormatCodecVideo::CODEC_ID_PPM};
    // The text and binary forms lie three digits apart, so the remainder joins them: P2 gives 1
    // and P5 gives 4 % 3 = 1, both the gray map.
    return kinds[(bytes[1] - '1') % 3];
}

} // namespace

std::string CodecOfSignature(const unsigned char* bytes, std::uint64_t size)
{
    if (StartsWith(bytes, size, 0, "\xFF\xD8\xFF"))
        return Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
    if (StartsWith(bytes, size, 0, "\x89PNG"))
        return Conf::IFormatCodecVideo::CODEC_ID_PNG;
    if (StartsWith(bytes, size, 0, "BM"))
        return Conf::IFormatCodecVideo::CODEC_ID_BMP;
    // Little-endian TIFF holds the number 42 as 2A 00; the asterisk is the 2A, and the zero is
    // checked on its own. The big-endian test below expects 00 2A.
    if (StartsWith(bytes, size, 0, "II*") && size >= 4 && bytes[3] == 0)
        return Conf::IFormatCodecVideo::CODEC_ID_TIFF;
    if (StartsWith(bytes, size, 0, "MM") && size >= 4 && bytes[2] == 0 && bytes[3] == 0x2A)
        return Conf::IFormatCodecVideo::CODEC_ID_TIFF;
    if (const std::string* anyMap = AnyMapCodec(bytes, size))
        return *anyMap;
    // RIFF also wraps sound and video, so the form name at offset 8 has to match as well.
    if (StartsWith(bytes, size, 0, "RIFF") && StartsWith(bytes, size, 8, "WEBP"))
        return Conf::IFormatCodecVideo::CODEC_ID_WEBP;
    return {};
}

DecodedImage DecodeImage(const unsigned char* bytes, std::uint64_t size)
{
    if (size == 0)
        return Failed("no bytes");
    // This runs before the signature lookup so that a known but unreadable format is named in the
    // failure instead of getting the general message.
    if (const char* unsupported = UnsupportedFormatOf(bytes, size))
        return Failed(std::string("the ") + unsupported + " format is not supported");
    const std::string codecId = CodecOfSignature(bytes, size);
    try {
        if (codecId == Conf::IFormatCodecVideo::CODEC_ID_TIFF) {
            std::optional<cv::Mat> pixels = DecodeTiff(bytes, size);
            // No value is not an error here: OpenCV gets a try. An exception from DecodeTiff goes
            // to the catch below and ends in a failure without that second try.
            if (!pixels)
                return WithOpenCv(bytes, size, true);
            DecodedImage decoded;
            decoded.pixels = std::move(*pixels);
            return decoded;
        }
        if (codecId == Conf::IFormatCodecVideo::CODEC_ID_MJPEG) {
            DecodedJpeg jpeg = DecodeJpeg(bytes, size);
            DecodedImage decoded;
            decoded.pixels = std::move(jpeg.pixels);
            // A damaged JPEG can come back with both pixels and a warning; failure stays empty
            // then.
            decoded.warning = std::move(jpeg.warning);
            return decoded;
        }
        // The check sits inside the try, so whatever standard exception it raises becomes a
        // failure too. Bitmaps that do not need the own decoder go on to OpenCV at the end.
        if (codecId == Conf::IFormatCodecVideo::CODEC_ID_BMP && BmpNeedsOwnDecoder(bytes, size)) {
            DecodedImage decoded;
            decoded.pixels = DecodeBmp(bytes, size);
            return decoded;
        }
    } catch (const std::exception& failure) {
        return Failed(failure.what());
    }
    // Bytes of no known signature stay away from OpenCV's other decoders, some of which end the
    // process on hostile bytes.
    if (codecId.empty())
        return Failed("not a picture that can be decoded");
    return WithOpenCv(bytes, size, false);
}

} // namespace Proc
} // namespace Kelvor
