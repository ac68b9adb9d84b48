/*
 * Loads a picture from a file, from encoded bytes or from an already decoded frame, and returns it
 * in one of the pixel formats the converter accepts. Both encoded routes meet in Load, which
 * decodes, turns the picture upright, fills in the codec description and metadata, and ends in
 * Convert. The route for a ready frame skips decoding and uses the file just for its codec and
 * metadata. The loading work runs inside Guarded, which turns failures into ImageLoaderException.
 * The accepted formats, alpha choice and pad colour are fixed in the constructor.
 */
#include "Platform/Quessa/ImageLoader.h"

#include "Platform/Core/Files.h"
#include "Platform/Core/NotEnoughResource.h"
#include "Platform/Proc/Codec/ExifOrientation.h"
#include "Platform/Proc/Codec/FrameMat.h"
#include "Platform/Proc/Codec/ImageDecoding.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "Platform/Quessa/FormatHelper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <glog/logging.h>
#include <new>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <unistd.h>

namespace Kelvor {
namespace Quessa {

namespace {

// The largest file the decoders take: OpenCV reads encoded bytes of an int's size.
constexpr std::uintmax_t MAX_FILE_SIZE = INT_MAX;

enum class Kind : std::uint8_t { Gray, Colour, Alpha };

// Alpha is tested first, so a format that has it never counts as gray or colour. Without alpha,
// one byte per pixel in the first plane means gray and any other size means colour.
Kind KindOfFormat(const Proc::PixFmtDescription& description)
{
    if (description.HasAlpha())
        return Kind::Alpha;
    return description.bytesPerPixel[0] == 1 ? Kind::Gray : Kind::Colour;
}

// Two channels would count as colour here, which is why Load passes the picture through Normalised
// before Convert.
Kind KindOfImage(const cv::Mat& image)
{
    return image.channels() == 4 ? Kind::Alpha : image.channels() == 1 ? Kind::Gray : Kind::Colour;
}

// 0: the format is of the picture's kind; 1: it holds the picture without loss; 2: it loses
// alpha or colour.
int Fit(Kind picture, Kind format)
{
    if (picture == format)
        return 0;
    // Gray fits a colour or alpha format without loss, and colour fits an alpha format. What
    // remains, such as alpha into colour or colour into gray, loses something and gets 2.
    if (format == Kind::Alpha || (picture == Kind::Gray && format == Kind::Colour))
        return 1;
    return 2;
}

[[noreturn]] void ThrowUnreadable(const std::string& source, const std::string& reason)
{
    BOOST_THROW_EXCEPTION(
        AddStack(ImageLoaderException("cannot load the image " + source + ": " + reason)));
}

// Runs load; any failure but a lack of memory comes out as ImageLoaderException, so that
// callers tell a picture that cannot be loaded from their own faults by one type.
template <class Load>
SP<Proc::IDataVideo> Guarded(const std::string& source, const Load& load)
{
    // Handlers are tried in order, so the specific ones must stay above std::exception. An
    // ImageLoaderException passes through unchanged, which keeps its message from being wrapped in
    // a second "cannot load the image", and std::bad_alloc would otherwise be caught as a
    // std::exception.
    try {
        return load();
    } catch (const ImageLoaderException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Core::NotEnoughResource&) {
        throw;
    } catch (const std::exception& failure) {
        ThrowUnreadable(source, DescriptionOf(failure));
    }
}

// The file's format from its first bytes, else from its extension through the format table,
// else its extension in lower case ("unknown" without one).
std::string CodecOfFile(const ioPath& path, const unsigned char* head, std::uint64_t size)
{
    // The content outranks the name: a PNG file called photo.jpg is reported as PNG.
    const std::string known = Proc::CodecOfSignature(head, size);
    if (!known.empty())
        return known;
    std::string extension = path.extension();
    const FormatDescription format =
        FormatHelper::GetFormatDescriptionForExtension(extension, false);
    if (format.IsKnown())
        return format.codecId;
    // Drops the leading dot. A name that ends in a bare "." leaves an empty string here and so
    // ends as "unknown".
    if (!extension.empty())
        extension.erase(0, 1);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension.empty() ? "unknown" : extension;
}

// A path that is no regular file has no first bytes: its extension tells.
std::string CodecOfFile(const ioPath& path)
{
    // Long enough for every signature CodecOfSignature knows.
    unsigned char head[16] = {};
    std::size_t got = 0;
    const Core::RegularFile file(path, O_RDONLY);
    // One read may return fewer bytes than asked for, so the loop goes on until the buffer is
    // full, the file ends or a read fails. An interrupted read is repeated. If the file did not
    // open, got stays 0 and the extension decides.
    while (file.IsOpen() && got < sizeof(head)) {
        const ssize_t count = ::read(file.Get(), head + got, sizeof(head) - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    return CodecOfFile(path, head, got);
}

std::string Quoted(const ioPath& path)
{
    return "'" + path.utf8string() + "'";
}

// The whole file; larger files than the decoders take are refused before reading.
SP<IBlob> ReadFile(const ioPath& path, const std::string& source)
{
    std::string bytes;
    std::string why;
    if (!Core::ReadRegularFile(path, MAX_FILE_SIZE, bytes, why))
        ThrowUnreadable(source, why);
    return Blob::Create(std::move(bytes));
}

// Callers pass the size of the upright picture, so width and height match the frame they return
// and not a sideways picture as stored in the file. The pixel aspect is set to 1:1.
SP<Conf::IFormatCodecVideo> DescribeCodec(const std::string& codecId, const cv::Size& size)
{
    const SP<Conf::IFormatCodecVideo> codec = Conf::FormatCodecVideo::Create(codecId);
    Core::Property& properties = codec->GetProperties();
    properties[Conf::IFormatCodecVideo::TAG_WIDTH].SetInt64(size.width);
    properties[Conf::IFormatCodecVideo::TAG_HEIGHT].SetInt64(size.height);
    properties[Conf::IFormatCodecVideo::TAG_ASPECTX].SetInt64(1);
    properties[Conf::IFormatCodecVideo::TAG_ASPECTY].SetInt64(1);
    return codec;
}

void MergeInto(Proc::IImageMetadata& target, const Proc::IImageMetadata& source)
{
    // Walks the tree's three levels: kind, block, tag. Each tag of source is set in target under
    // the same three names, and nothing is removed from target. A tag without a text child is
    // passed on with an empty text.
    const Core::Property tree = source.GetTree();
    for (std::size_t k = 0; k < tree.GetChildCount(); ++k) {
        const Core::Property& kind = tree.GetChild(k);
        for (std::size_t b = 0; b < kind.GetChildCount(); ++b) {
            const Core::Property& block = kind.GetChild(b);
            for (std::size_t t = 0; t < block.GetChildCount(); ++t) {
                const Core::Property& tag = block.GetChild(t);
                const Core::Property* text = tag.Find(Proc::IImageMetadata::TEXT_VALUE);
                const std::string value = text ? text->GetString() : "";
                // The raw value travels with its text, so the file's own types are kept.
                const std::optional<Proc::IImageMetadata::RawValue> raw =
                    source.GetRawValue(kind.GetName(), block.GetName(), tag.GetName());
                if (raw)
                    target.SetValue(kind.GetName(), block.GetName(), tag.GetName(), value, *raw);
                else
                    target.SetValue(kind.GetName(), block.GetName(), tag.GetName(), value);
            }
        }
    }
}

// Decoded pictures come as gray, BGR or BGRA of 8 bits; two channels are gray with alpha.
cv::Mat Normalised(const cv::Mat& decoded)
{
    cv::Mat image = Proc::ToEightBit(decoded);
    // The gray plane is repeated as blue, green and red and the second plane becomes alpha: a
    // pixel (90, 128) turns into (90, 90, 90, 128).
    if (image.channels() == 2) {
        cv::Mat planes[2];
        cv::split(image, planes);
        const cv::Mat bgra[4] = {planes[0], planes[0], planes[0], planes[1]};
        cv::merge(bgra, 4, image);
    }
    return image;
}

// The picture in the best accepted format, the earliest of equal fit.
SP<Proc::IDataVideo> Convert(const cv::Mat& image, const std::vector<PixFmt>& formats,
                             bool keepAlpha, const Proc::Color& padColour)
{
    // Without keepAlpha a BGRA picture is matched as colour. With the formats gray, BGRA and BGR
    // the fits are then 2, 1 and 0, so BGR is chosen; with keepAlpha they are 2, 0 and 2, and BGRA
    // is.
    Kind picture = KindOfImage(image);
    if (picture == Kind::Alpha && !keepAlpha)
        picture = Kind::Colour;
    PixFmt best = formats.front();
    // 3 is worse than any result of Fit, so the first format always replaces it. The strict
    // comparison below lets the earlier of two equal formats stand.
    int bestFit = 3;
    for (const PixFmt format : formats) {
        // Find's result is used without a null check because the constructor keeps just the
        // formats it can describe.
        const int fit = Fit(picture, KindOfFormat(*Proc::PixFmtDescription::Find(format)));
        if (fit < bestFit) {
            best = format;
            bestFit = fit;
        }
    }
    // Blue comes first, to match the channel order of the picture.
    const cv::Scalar pad(padColour.B(), padColour.G(), padColour.R());
    // Transparent areas have to be blended over the pad colour before alpha is dropped, or the
    // colour hidden beneath them would show.
    const cv::Mat source =
        picture == Kind::Colour && image.channels() == 4 ? Proc::ComposeOver(image, pad) : image;
    return Proc::MatToFrame(source, best, pad);
}

} // namespace

ImageLoader::ImageLoader(const Proc::SettingsColorspaceConverter& converter)
    : m_keepAlpha(converter.GetHasAlpha()),
      m_pad(converter.GetPadRed(), converter.GetPadGreen(), converter.GetPadBlue(), 255)
{
    // Unknown and planar formats are dropped here. Convert relies on this, and on the list not
    // being empty, when it takes the front element and looks up each format.
    for (const PixFmt format : converter.GetPixelFormats()) {
        const Proc::PixFmtDescription* description = Proc::PixFmtDescription::Find(format);
        if (description && !description->IsPlanar())
            m_formats.push_back(format);
    }
    if (m_formats.empty())
        BOOST_THROW_EXCEPTION(AddStack(
            std::invalid_argument("ImageLoader: the converter accepts no packed pixel format")));
}

SP<Proc::IDataVideo> ImageLoader::LoadFrame(const ioPath& path, SP<Conf::IFormatCodecVideo>* codec,
                                            const SP<Proc::IImageMetadata>& metadata) const
{
    const std::string source = Quoted(path);
    // Reading the file is inside the guard as well. The codec is then told from the bytes already
    // in memory, so the file is not opened a second time for it.
    return Guarded(source, [&] {
        const SP<const IBlob> bytes = ReadFile(path, source);
        return Load(bytes, source, CodecOfFile(path, bytes->GetData(), bytes->GetSize()), codec,
                    metadata);
    });
}

SP<Proc::IDataVideo> ImageLoader::LoadFrame(const SP<const Proc::IDataVideo>& ready,
                                            const ioPath& path, SP<Conf::IFormatCodecVideo>& codec,
                                            const SP<Proc::IImageMetadata>& metadata) const
{
    if (!ready)
        return LoadFrame(path, &codec, metadata);
    return Guarded(Quoted(path), [&] {
        const cv::Mat image = Proc::FrameToMat(*ready);
        // Reads at most the first 16 bytes of the file, so the encoded picture is not decoded
        // again. If the file is missing, its extension gives the codec.
        codec = DescribeCodec(CodecOfFile(path), image.size());
        // A missing file is no error on this route: the ready picture is still returned and the
        // caller's metadata stays as it was.
        if (metadata && path.exists()) {
            const SP<Proc::IImageMetadata> fromFile = Proc::ImageMetadata::Create(path, nullptr);
            // The ready picture stands for what loading the file gives, which is upright.
            Proc::MarkUpright(*fromFile);
            MergeInto(*metadata, *fromFile);
        }
        return Convert(image, m_formats, m_keepAlpha, m_pad);
    });
}

SP<Proc::IDataVideo> ImageLoader::LoadFrame(const SP<const IBlob>& encoded,
                                            SP<Conf::IFormatCodecVideo>* codec,
                                            const SP<Proc::IImageMetadata>& metadata) const
{
    // Checked before the guard, since the code below dereferences the blob; the exception already
    // has the type callers expect.
    if (!encoded || encoded->GetSize() == 0)
        ThrowUnreadable("from memory", "no bytes");
    return Guarded("from memory", [&] {
        // Bytes in memory have no file name to fall back on, so an unrecognised signature gives
        // "unknown".
        const std::string known = Proc::CodecOfSignature(encoded->GetData(), encoded->GetSize());
        return Load(encoded, "from memory", known.empty() ? "unknown" : known, codec, metadata);
    });
}

SP<Proc::IDataVideo> ImageLoader::Load(const SP<const IBlob>& encoded, const std::string& source,
                                       const std::string& codecId,
                                       SP<Conf::IFormatCodecVideo>* codec,
                                       const SP<Proc::IImageMetadata>& metadata) const
{
    const Proc::DecodedImage decoded = Proc::DecodeImage(encoded->GetData(), encoded->GetSize());
    if (decoded.pixels.empty())
        ThrowUnreadable(source, decoded.failure);
    // A damaged picture that still gave pixels is returned, with just a log entry to tell of the
    // damage.
    if (!decoded.warning.empty())
        LOG(WARNING) << "The image " << source << " is damaged: " << decoded.warning;
    // Read whether or not the caller wants it: the orientation is in there.
    const SP<Proc::IImageMetadata> fromFile = Proc::ImageMetadata::Create(encoded);
    // The upright flag says that the decoded pixels need no turning; applying the orientation to
    // them anyway would turn them twice.
    const cv::Mat upright =
        decoded.upright ? decoded.pixels
                        : Proc::TurnUpright(decoded.pixels, Proc::ReadExifOrientation(*fromFile));
    // Has to follow ReadExifOrientation, which needs the file's own orientation, and precede
    // MergeInto, so that the caller's metadata describes the turned picture.
    Proc::MarkUpright(*fromFile);
    // The codec and metadata are filled in before Convert runs, so after an exception they may
    // already have changed.
    if (codec)
        *codec = DescribeCodec(codecId, upright.size());
    if (metadata)
        MergeInto(*metadata, *fromFile);
    return Convert(Normalised(upright), m_formats, m_keepAlpha, m_pad);
}

} // namespace Quessa
} // namespace Kelvor
